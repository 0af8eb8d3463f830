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
// (UnreadableText), and stops.
[[nodiscard]] bool ReadBufferBytes(CObjFile& buffer, uint32_t address, uint64_t count,
                                   uint8_t* out);
// What a command says when a read of its bytes failed: the file (its window's title) could not
// be read whole from the address, so the command (its name) was not done.
std::string UnreadableText(const std::string& file, uint32_t address, const std::string& command);

// Stores count bytes from address on as defined bytes, in order (the address wrapping at the
// top of the space). False at the first byte the buffer could not keep: nothing after it is
// written, its address goes to *stoppedAt and CObjFile::NotKeptWhy says why. The caller stops
// there and says so: bytes missing from a window, a copy or a read would pass for its own.
[[nodiscard]] bool StoreBufferBytes(CObjFile& buffer, uint32_t address, const uint8_t* bytes,
                                    uint64_t count, uint32_t* stoppedAt = nullptr);
// While it lives, the buffer's page store shows no box for a page file it cannot write: the
// command that fills a new window says it once, and the window's repaints under that box keep
// quiet (the window is closed after it).
class CHeldPageWriteMessages {
public:
    explicit CHeldPageWriteMessages(CObjFile& buffer);
    ~CHeldPageWriteMessages();
    CHeldPageWriteMessages(const CHeldPageWriteMessages&) = delete;
    CHeldPageWriteMessages& operator=(const CHeldPageWriteMessages&) = delete;

private:
    CObjFile& m_buffer;
    bool m_held = false;
};

// What a command (its name) that writes into a window says when the window could not keep its
// byte at the address: it stopped there, and why; what it changed before stays.
std::string NotKeptText(const std::string& command, uint32_t address, const std::string& why);
// What a command that builds a new window (its name) says when the window could not keep its
// byte at the address: it stopped, the window was closed, and why.
std::string NewWindowNotKeptText(const std::string& command, uint32_t address,
                                 const std::string& why);

// For bytes on their way to a device: copies count bytes from address on as GetByte reads them
// (the address wrapping at the top of the space) and says whether they are all the file's:
// false when a load failed while they were taken (its message shown), so that fill stands in
// some of their places.
[[nodiscard]] bool TakeFileBytes(CObjFile& buffer, uint32_t address, uint32_t count, uint8_t* out);
