#pragma once
// Bytes of an object buffer in bulk, for the operations that walk a whole block (search,
// checksum, comparison, copy): a window load at a time instead of a page check per byte.

#include <cstdint>
#include <string>

class CObjFile;

// Copies count bytes from address on into out, as CObjFile::GetByte reads them: the stored
// values whether defined or not, 0x55 outside the window. Addresses past the top of the 32-bit
// space are not read (the caller keeps address + count within it). False when pages could not
// be read: the read stops at the first, and the bytes from there on are not the file's. The
// pages' own messages are held back: the caller says once what it could not read
// (UnreadableText), and stops; failedAt, when given, gets the first address not read.
[[nodiscard]] bool ReadBufferBytes(CObjFile& buffer, uint32_t address, uint64_t count, uint8_t* out,
                                   uint32_t* failedAt = nullptr);
// What a command says when a read of its bytes failed: the file (its window's title) could not
// be read whole from the address, so the command (its name) was not done; with the buffer read,
// also why where nothing else says it (another program wrote into its file).
std::string UnreadableText(const std::string& file, uint32_t address, const std::string& command,
                           const CObjFile* buffer = nullptr);

// Stores count bytes from address on as defined bytes, in order (the address wrapping at the
// top of the space). False at the first byte the buffer could not keep: nothing after it is
// written, its address goes to *stoppedAt and CObjFile::NotKeptWhy says why. The caller stops
// there and says so: bytes missing from a window, a copy or a read would pass for its own.
[[nodiscard]] bool StoreBufferBytes(CObjFile& buffer, uint32_t address, const uint8_t* bytes,
                                    uint64_t count, uint32_t* stoppedAt = nullptr);
// While it lives, the buffer's page store shows no box for a page file it cannot write (and
// with reads, none for one it cannot read back): the command that fills a new window, or takes
// bytes for a device, says it once, and the window's repaints under that box keep quiet (they
// say it where the bytes would be).
class CHeldPageMessages {
public:
    // WritesReadsAndParses also keeps a failed parse's box (a repaint's): the reader keeps its text
    // for its holder to say once (CObjFileRead::TakeHeldMessage).
    enum class Which { Writes, WritesAndReads, WritesReadsAndParses };
    explicit CHeldPageMessages(CObjFile& buffer, Which which = Which::Writes);
    ~CHeldPageMessages();
    CHeldPageMessages(const CHeldPageMessages&) = delete;
    CHeldPageMessages& operator=(const CHeldPageMessages&) = delete;

private:
    CObjFile& m_buffer;
    bool m_reads = false;
    bool m_parses = false;
    bool m_writesHeld = false;
    bool m_readsHeld = false;
    bool m_parsesHeld = false;
};

// What a command (its name) that writes into a window says when the window could not keep its
// byte at the address: it stopped there, and why; what it changed before stays.
std::string NotKeptText(const std::string& command, uint32_t address, const std::string& why);
// What a command that builds a new window (its name) says when the window could not keep its
// byte at the address: it stopped, the window was closed, and why.
std::string NewWindowNotKeptText(const std::string& command, uint32_t address,
                                 const std::string& why);

// The page-level copy under the operation frame's one take of a window's bytes
// (COperationFrame::TakeBytes), which checks the window first: nothing else in the controllers
// or special functions calls it. Copies count bytes from address on as GetByte reads them (the
// address wrapping at the top of the space) and, when defined is given, whether each is
// defined; false at the first byte a load failed for (its address in failedAt), so that fill
// stands in some of their places. A page file's failure shows no box of its own (the reader
// keeps why, for the operation's one message); a parse that failed has shown its own.
[[nodiscard]] bool TakeFileBytes(CObjFile& buffer, uint32_t address, uint32_t count, uint8_t* out,
                                 uint8_t* defined = nullptr, uint32_t* failedAt = nullptr);

// Before a buffer's bytes go to a device: every page that may hold data is brought into the
// window once, as the operation taking them will bring it, so that a page that cannot be (an
// edited page the temporary folder has no room for, a page file that cannot be read back, a
// source that fails to parse) stops the command before its first byte. False at the first,
// its address in failedAt and why in why (empty where the reader's own message said it); the
// page store's own boxes are held.
[[nodiscard]] bool CanTakeFileBytes(CObjFile& buffer, uint32_t& failedAt, std::string& why);

// The same for a window whose file may have changed under it since it was read (replaced, or
// written into where it stands): true at once for one whose file is still the one it read,
// without bringing a page in; otherwise CanTakeFileBytes. The reads that take a window whole
// (a save, a comparison, a print) ask it before their first byte.
[[nodiscard]] bool CanReadWhole(CObjFile& buffer, uint32_t& failedAt, std::string& why);
