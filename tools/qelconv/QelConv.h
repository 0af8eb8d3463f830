#pragma once
// qelconv: loads an object file through the document, reader, per-file settings and buffer
// that Qel uses and saves it in another format over the buffer's range.
//
//   qelconv [--from KEY] [--to KEY] [--address HEX] [--byte-select N] [--polarity N]
//           [--width N] [--fill-mode N] [--fill HEX] IN OUT
//
// KEY is a key of the format table ("IntHex", "MotHex", "Binary"...; case ignored). Without
// --from the input format is found as Autoselect finds it. Without --to the output format is
// the one OUT's extension has in the File Extensions lists (".MOT", ".HEX"... by default),
// else in the built-in list (".s", ".hex", ".bin"...); an extension in neither, or of a format
// that cannot be written (".svf"), is refused, as is a format of another kind than the data (a
// fuse map ".jed", ".pof" or a JTAG program ".jam", ".stapl", ".xsvf", ".xvf" for object data).
// --fill gives the gaps its value (fill mode 1, which it implies).
//
// What the reader found goes to standard error, a line each under the file's name, whenever it
// warned (a missing end record, checksum errors let through; Qel opens such a file on its
// information) or found nothing to convert. A conversion that leaves nothing to save fails.
// The user's settings are read, never written (the program calls UseSettingsReadOnly). SIGTERM and
// SIGINT end a run cleanly: the old output stays as it was, and neither the save's temporary file
// nor the run's private temporary folder is left behind.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class CConversionSignals;
class CObjDoc;

class CQelConv {
public:
    // Runs a conversion; 0 on success, 1 when the program would have shown a failure (its
    // text then on err), 2 for a bad command line (an output format that must be named with
    // --to included).
    // The whole command line is read before anything runs: an unknown option, an option
    // without its value or a third file is refused with 2 whatever else the line holds;
    // --help and --version are answered on out only for a line without such a fault.
    int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    // The same, answering --help and --version on standard output.
    int Run(const std::vector<std::string>& args, std::ostream& err);
    // The command line's form, for --help and for a command line that is not understood.
    static const char* Usage();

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

    // Takes the values of the options the command line held ("--to KEY" or "--to=KEY").
    bool Parse(const std::vector<std::string>& passedOn, Options& options, std::ostream& err);
    int Convert(const Options& options, std::ostream& err);
    // Opens the input and reads its range; 0, or 1 when it could not be read (a message, or
    // the file information, says why).
    int Load(CObjDoc& document, const Options& options);
    // Saves what was read in the format to; 0, 1 when the save failed or there was nothing to
    // save, 2 when the format would drop the data and the user did not name it.
    int Save(CObjDoc& document, const Options& options, int to, CConversionSignals& signals,
             std::ostream& err);
};
