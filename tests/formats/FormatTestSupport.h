#pragma once
// A fixture for the file formats: it writes source files, opens them through the object
// document as Qel does, builds buffers byte by byte, saves them, and sets the format options.

#include "buffer/DocServices.h"
#include "buffer/FileDefaults.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "platform/RegistryKey.h"
#include "platform/ShellState.h"
#include "platform/StringTable.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/ScopedFileFailures.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A text of the string table, as the file information holds it.
inline std::string Text(uint32_t id) { return LoadString(id); }

// A run of bytes at an address.
struct Piece {
    uint32_t address;
    std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> Counting(size_t n, uint8_t first = 0) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(first + i * 7 + (i >> 8));
    return bytes;
}

// The bytes from index from on.
inline std::vector<uint8_t> Tail(const std::vector<uint8_t>& bytes, size_t from) {
    return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end());
}

// A file, the options it is read with, and what the open must give.
struct ReadCase {
    const char* name;
    std::string text;
    std::vector<std::pair<const char*, uint32_t>> options;
    std::vector<Piece> expect;      // bytes that must load, defined
    std::vector<Piece> absent;      // places that must stay undefined
    int readState;                  // after the open
    uint32_t message;               // error box shown, 0 for none
    std::vector<uint32_t> texts;    // texts the file information holds
    std::vector<uint32_t> notTexts; // texts it must not hold
};

inline void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class FormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileDefaults() = CFileDefaults{};
        NewPreset() = NewBufferPreset{};
        m_folder = MakeTestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        m_doc.reset();
        for (const char* sub : {"Intel Hex", "Mot Hex"})
            for (const char* name : {"CsErrOk", "LowCasOk", "ZLRecEof", "BytPerRec"})
                Settings().Delete(std::string(kProgramKey) + "\\File Formats\\" + sub, name);
        FileDefaults() = CFileDefaults{};
        NewPreset() = NewBufferPreset{};
        Shell() = CShellState{};
    }

    static void SetOption(const char* sub, const char* name, uint32_t value) {
        CRegistryKey key;
        ASSERT_EQ(key.Open("File Formats", sub), 0);
        key.SetDword(name, value);
    }

    std::string Path(const std::string& name) const { return m_folder + name; }

    // Writes the text to a file and opens it as a document in the format given.
    CObjFile& OpenText(const std::string& text, int format, const std::string& name = "in.dat") {
        WriteFileText(Path(name), text);
        return OpenPath(Path(name), format);
    }
    CObjFile& OpenPath(const std::string& path, int format) {
        FileDefaults().SetFormat(format);
        m_doc = std::make_unique<CObjDoc>();
        EXPECT_TRUE(m_doc->OpenFile(path.c_str()));
        return m_doc->GetObjFile();
    }

    // A new buffer holding the pieces over the range [low, high] (the holes undefined).
    CObjFile& MakeBuffer(const std::vector<Piece>& pieces, uint32_t low, uint32_t high) {
        NewPreset().set = true;
        NewPreset().format = FORMAT_BINARY;
        NewPreset().size = 1;
        m_doc = std::make_unique<CObjDoc>();
        m_doc->OnNewDocument();
        NewPreset() = NewBufferPreset{};
        CObjFile& buffer = m_doc->GetObjFile();
        buffer.SetRange(low, high);
        for (const Piece& piece : pieces)
            for (size_t i = 0; i < piece.bytes.size(); ++i)
                EXPECT_TRUE(
                    buffer.SetByte(piece.address + static_cast<uint32_t>(i), piece.bytes[i], 1));
        return buffer;
    }

    // Saves the document's buffer in a format; the file's text.
    std::string SaveAs(int format, const std::string& name) {
        m_doc->GetObjFile().SetFormat(format);
        EXPECT_TRUE(m_doc->OnSaveDocument(Path(name).c_str()));
        return ReadFileText(Path(name));
    }

    // The bytes at [address, address + n) and whether each is defined.
    std::vector<uint8_t> Bytes(uint32_t address, size_t n, std::vector<int>* defined = nullptr) {
        std::vector<uint8_t> bytes(n);
        if (defined) {
            defined->clear();
            defined->resize(n);
        }
        for (size_t i = 0; i < n; ++i) {
            int isDefined = 0;
            bytes[i] = m_doc->GetObjFile().GetByte(address + static_cast<uint32_t>(i), &isDefined);
            if (defined)
                (*defined)[i] = isDefined;
        }
        return bytes;
    }
    bool AllDefined(uint32_t address, size_t n) {
        std::vector<int> defined;
        Bytes(address, n, &defined);
        return std::all_of(defined.begin(), defined.end(), [](int d) { return d != 0; });
    }
    bool NoneDefined(uint32_t address, size_t n) {
        std::vector<int> defined;
        Bytes(address, n, &defined);
        return std::none_of(defined.begin(), defined.end(), [](int d) { return d != 0; });
    }

    void RunReadCase(const ReadCase& c, int format, const char* optionKey) {
        for (const auto& [name, value] : c.options)
            SetOption(optionKey, name, value);
        OpenText(c.text, format);
        EXPECT_EQ(ReadState(), c.readState);
        std::vector<std::string> errors = m_ui.Errors();
        if (c.message) {
            // The message, then the file it is about (and what in it stopped the load).
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].rfind(Text(c.message), 0), 0u) << errors[0];
            EXPECT_NE(errors[0].find(Path("in.dat"), Text(c.message).size()), std::string::npos)
                << errors[0];
        } else {
            EXPECT_TRUE(errors.empty());
        }
        for (const Piece& piece : c.expect) {
            EXPECT_EQ(Bytes(piece.address, piece.bytes.size()), piece.bytes) << piece.address;
            EXPECT_TRUE(AllDefined(piece.address, piece.bytes.size()));
        }
        for (const Piece& piece : c.absent)
            EXPECT_TRUE(NoneDefined(piece.address, piece.bytes.size())) << piece.address;
        for (uint32_t id : c.texts)
            EXPECT_NE(Description().find(Text(id)), std::string::npos) << id;
        for (uint32_t id : c.notTexts)
            EXPECT_EQ(Description().find(Text(id)), std::string::npos) << id;
    }

    int ReadState() { return m_doc->GetObjFile().GetReader()->GetReadState(); }
    std::string Description() { return m_doc->GetObjFile().GetDescription(); }

    CRecordingUi m_ui;
    std::unique_ptr<CObjDoc> m_doc;
    std::string m_folder;
};

inline std::string HexByte(uint32_t b) {
    static const char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(b >> 4) & 0xF], kDigits[b & 0xF]};
}

// One Intel hex record with its checksum.
inline std::string IntelRecord(uint8_t type, uint16_t offset, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> fields = {static_cast<uint8_t>(data.size()),
                                   static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset),
                                   type};
    fields.insert(fields.end(), data.begin(), data.end());
    std::string text = ":";
    unsigned sum = 0;
    for (uint8_t b : fields) {
        text += HexByte(b);
        sum += b;
    }
    return text + HexByte((0x100 - (sum & 0xFF)) & 0xFF) + "\r\n";
}

// One S-record (type 1, 2 or 3 by the address length) with its checksum.
inline std::string SRecord(int type, uint32_t address, const std::vector<uint8_t>& data) {
    int addressBytes = type == 0 || type == 1 || type == 5 || type == 9 ? 2
                       : type == 2 || type == 8                         ? 3
                                                                        : 4;
    std::vector<uint8_t> fields = {static_cast<uint8_t>(data.size() + addressBytes + 1)};
    for (int i = addressBytes - 1; i >= 0; --i)
        fields.push_back(static_cast<uint8_t>(address >> (8 * i)));
    fields.insert(fields.end(), data.begin(), data.end());
    std::string text = "S";
    text += static_cast<char>('0' + type);
    unsigned sum = 0;
    for (uint8_t b : fields) {
        text += HexByte(b);
        sum += b;
    }
    return text + HexByte(~sum & 0xFF) + "\r\n";
}

inline const std::string kIntelEnd = ":00000001FF\r\n";

// From byte `from` of the source on, reads fail as they do at a bad place on a disk: a read that
// starts before it gives the bytes up to it, and the next one fails with EIO (or, for a file
// that became shorter while it was read, meets its end).
class CFailingSource {
public:
    CFailingSource(uint64_t from, bool ends) {
        CObjFileRead::SetSourceReadHook([from, ends](int fd, void* data, size_t size) -> ssize_t {
            const off_t at = ::lseek(fd, 0, SEEK_CUR);
            if (at < 0)
                return -1;
            if (static_cast<uint64_t>(at) >= from) {
                if (ends)
                    return 0;
                errno = EIO;
                return -1;
            }
            return ::read(fd, data, std::min<uint64_t>(size, from - static_cast<uint64_t>(at)));
        });
    }
    ~CFailingSource() { CObjFileRead::SetSourceReadHook({}); }
    CFailingSource(const CFailingSource&) = delete;
    CFailingSource& operator=(const CFailingSource&) = delete;
};

// One read of a source fails with EIO, as a transient fault of a disk or a network file system
// does; the reads before and after it read the file.
class COneFailingRead {
public:
    explicit COneFailingRead(int which) {
        CObjFileRead::SetSourceReadHook(
            [which, reads = 0](int fd, void* data, size_t size) mutable -> ssize_t {
                if (++reads == which) {
                    errno = EIO;
                    return -1;
                }
                return ::read(fd, data, size);
            });
    }
    ~COneFailingRead() { CObjFileRead::SetSourceReadHook({}); }
    COneFailingRead(const COneFailingRead&) = delete;
    COneFailingRead& operator=(const COneFailingRead&) = delete;
};

// Another program rewrites the source in place while it is read: before the read that starts
// at byte `at` or beyond, the file gets other contents, written as a program writes a file
// (truncated, then written), and a modification time the file system's clock has moved on to;
// hidden, the time is set back and the file given a second name (RewriteInPlaceHidden).
class CRewrittenSource {
public:
    CRewrittenSource(const std::string& path, uint64_t at, std::string contents,
                     bool hidden = false) {
        CObjFileRead::SetSourceReadHook(
            [path, at, hidden, contents = std::move(contents),
             done = false](int fd, void* data, size_t size) mutable -> ssize_t {
                const off_t position = ::lseek(fd, 0, SEEK_CUR);
                if (!done && position >= 0 && static_cast<uint64_t>(position) >= at) {
                    done = true;
                    if (hidden)
                        RewriteInPlaceHidden(path, contents);
                    else
                        RewriteInPlace(path, contents);
                }
                return ::read(fd, data, size);
            });
    }
    ~CRewrittenSource() { CObjFileRead::SetSourceReadHook({}); }
    CRewrittenSource(const CRewrittenSource&) = delete;
    CRewrittenSource& operator=(const CRewrittenSource&) = delete;
};

// An Intel hex image of the bytes from address 0: 16-byte records, with an extended linear
// address record before each 64 KiB page after the first. Where the records of a page start
// is noted in pageStarts.
inline std::string IntelImage(const std::vector<uint8_t>& bytes, std::vector<size_t>* pageStarts) {
    std::string text;
    for (size_t at = 0; at < bytes.size(); at += 16) {
        if (at % 0x10000 == 0) {
            if (pageStarts)
                pageStarts->push_back(text.size());
            if (at > 0)
                text += IntelRecord(4, 0, {0, static_cast<uint8_t>(at >> 16)});
        }
        const size_t n = std::min<size_t>(16, bytes.size() - at);
        text +=
            IntelRecord(0, static_cast<uint16_t>(at),
                        std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                             bytes.begin() + static_cast<std::ptrdiff_t>(at + n)));
    }
    return text + kIntelEnd;
}
