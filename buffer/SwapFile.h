#pragma once
// A page's swap file: 4 reserved bytes, the page's mask bits, then its data bytes.

#include <cstddef>
#include <cstdint>
#include <string>

class CSwapFile {
public:
    enum ReadResult { READ_WHOLE, READ_MISSING, READ_SHORT };

    // Writes the file whole; false, leaving no file and errno set, when it cannot be.
    static bool Write(const std::string& path, const uint8_t* mask, size_t maskBytes,
                      const uint8_t* data, size_t dataBytes);
    static ReadResult Read(const std::string& path, uint8_t* mask, size_t maskBytes, uint8_t* data,
                           size_t dataBytes);
};
