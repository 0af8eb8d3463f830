#pragma once
// The reader and writer of each file format, by format code. One table row per format names
// its two classes; a format without a reader or a writer has none in its row.

#include <cstdint>
#include <functional>
#include <memory>

class CObjFile;
class CObjFileRead;
class CObjFileWrite;

using ReaderMaker = std::unique_ptr<CObjFileRead> (*)(CObjFile* buffer, const char* path);
using WriterMaker = std::unique_ptr<CObjFileWrite> (*)(CObjFile* buffer);

struct FormatClasses {
    int code;
    ReaderMaker reader; // null: no reader of this code
    WriterMaker writer; // null: no writer of this code
};

template <class Reader>
std::unique_ptr<CObjFileRead> MakeReader(CObjFile* buffer, const char* path) {
    return std::make_unique<Reader>(buffer, path);
}

template <class Writer> std::unique_ptr<CObjFileWrite> MakeWriter(CObjFile* buffer) {
    return std::make_unique<Writer>(buffer);
}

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

private:
    static const FormatClasses* Find(int code);
};
