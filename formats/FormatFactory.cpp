/*
 * Finds a format code's row in the table and calls the row's function to make the reader or
 * writer. CreateWriter asks the program-wide hook first, while HasReader and HasWriter look at the
 * table alone, so a hook does not change their answers.
 */
#include "formats/FormatFactory.h"

#include "buffer/ObjFileRead.h"
#include "buffer/ObjFileWrite.h"

namespace {

CFormatFactory::WriterHook& Hook() {
    // Built at first use, so it exists even if set during static initialization.
    static CFormatFactory::WriterHook hook;
    return hook;
}

} // namespace

std::unique_ptr<CObjFileRead> CFormatFactory::CreateReader(int code, CObjFile* buffer,
                                                           const char* path) {
    const FormatRow* row = CFormatTable::Find(code);
    if (!row || !row->reader)
        return nullptr;
    return row->reader(buffer, path);
}

std::unique_ptr<CObjFileWrite> CFormatFactory::CreateWriter(int code, CObjFile* buffer) {
    // Calling an empty std::function throws, hence the test.
    if (Hook())
        if (auto writer = Hook()(code, buffer))
            return writer;
    const FormatRow* row = CFormatTable::Find(code);
    if (!row || !row->writer)
        return nullptr;
    return row->writer(buffer);
}

bool CFormatFactory::HasReader(int code) {
    const FormatRow* row = CFormatTable::Find(code);
    return row && row->reader;
}

bool CFormatFactory::HasWriter(int code) {
    const FormatRow* row = CFormatTable::Find(code);
    return row && row->writer;
}

void CFormatFactory::SetWriterHook(WriterHook hook) { Hook() = std::move(hook); }
