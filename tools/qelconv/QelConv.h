#pragma once
// qelconv: loads an object file through the document, reader, per-file settings and buffer
// that Qel uses and saves it in another format over the buffer's range.
//
//   qelconv [--from KEY] [--to KEY] [--address HEX] [--byte-select N] [--polarity N]
//           [--width N] [--fill-mode N] [--fill HEX] IN OUT
//
// KEY is a key of the format table ("IntHex", "MotHex", "Binary"...; case ignored). Without
// --from the input format is found as Autoselect finds it, without --to by OUT's extension.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class CQelConv {
public:
    // Runs a conversion; 0 on success, 1 when the program would have shown a failure (its
    // text then on err), 2 for a bad command line.
    int Run(const std::vector<std::string>& args, std::ostream& err);

private:
    struct Options {
        int from = 0;
        int to = 0;
        std::optional<uint32_t> address;
        std::optional<int> byteSelect;
        std::optional<int> polarity;
        std::optional<int> width;
        std::optional<int> fillMode;
        std::optional<uint16_t> fill;
        std::string in;
        std::string out;
    };

    bool Parse(const std::vector<std::string>& args, Options& options, std::ostream& err);
    int Convert(const Options& options, std::ostream& err);
};
