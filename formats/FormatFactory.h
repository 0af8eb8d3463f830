#pragma once
// The reader and writer of each file format, by format code, as its row of the format table
// names them; a format without a reader or a writer has none in its row.

#include "formats/FormatTable.h"

#include <functional>
#include <memory>

class CFormatFactory {
public:
    // The reader of a format code on a source path (null for a new buffer); null when the
    // code has no reader.
    static std::unique_ptr<CObjFileRead> CreateReader(int code, CObjFile* buffer, const char* path);
    // The writer of a base format; null when the code has no writer.
    static std::unique_ptr<CObjFileWrite> CreateWriter(int code, CObjFile* buffer);
    static bool HasReader(int code);
    static bool HasWriter(int code);

    // Tests put a writer of their own in place of the table's (a writer that refuses or
    // breaks its stream); a hook that gives null leaves the table's writer.
    using WriterHook = std::function<std::unique_ptr<CObjFileWrite>(int code, CObjFile* buffer)>;
    static void SetWriterHook(WriterHook hook);
};
