#pragma once
// The Edit menu's block and clipboard commands on an object view's model, in standard C++:
// the values of Copy Block, the three pastes, patches, fill, reverse, arrange bits, the block's
// checksums, and the search of Find and Find Next. Each change is recorded in the view's undo
// ring (reserved before the first change), a fuse map is written fuse by fuse, and a long run
// reports its progress and stops when the user asks, or at the first byte the window cannot
// keep (what it changed until then stays, and can be undone). Dialogs and the clipboard stay
// with the window (CObjViewCommands).
//
// Addresses are worked in 64 bits: nothing wraps at the top of the 32-bit space.

#include "view/IpsPatch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CArrangeBitsDlg;
class CFindDlg;
class CObjFile;
class CObjViewModel;

class CViewEdits {
public:
    explicit CViewEdits(CObjViewModel& model);

    // ---- Clipboard -------------------------------------------------------------------------
    // The block's values for the clipboard (one 0/1 byte per fuse in a fuse map); none, with
    // message 441, when the block is too large for it, or when the user stopped the copy.
    std::optional<std::vector<uint8_t>> CopyBlock();
    // Paste: the values from the caret on. Refused whole with message 444 when they would run
    // past the highest address; false then, or when the user cancels the undo question.
    bool Paste(const std::vector<uint8_t>& values);
    // Pattern Paste: the values repeated over the whole block.
    bool PatternPaste(const std::vector<uint8_t>& values);
    // Paste Special: value k at caret + k * (skip + 1).
    bool PasteSpecial(const std::vector<uint8_t>& values, int skip);
    // Patch: every record's bytes at its offset (buffer addresses as they stand), written
    // counting the bytes written: the patch's length, or fewer when the user stopped it. False
    // when the user cancels the undo question.
    bool ApplyPatch(const IpsPatch::Patch& patch, uint64_t& written);

    // ---- Block commands (the caller reserves the undo records first, before its dialog) ---
    // Reserves the block's records for a command of that kind; false when the user cancels.
    bool ReserveBlock(int kind);
    // Every element of the block becomes the value (a fuse: set when it is nonzero).
    void Fill(uint32_t value);
    // The commands that read the block (and those that then write it) read it whole first:
    // a page of it that cannot be read stops them before their first change, with one message
    // that names the file and the address.
    // The block's elements in reverse order; false when it could not be read.
    bool Reverse();
    // Every element of the block re-arranged by the map; false when it could not be read.
    bool Arrange(const CArrangeBitsDlg& map);
    // The message of Checksum Block; none when the user stopped it or it could not be read.
    std::optional<std::string> ChecksumText();

    // ---- Find --------------------------------------------------------------------------------
    // Find's pattern preloaded from the block (up to eight elements), else empty.
    void PreloadPattern(CFindDlg& find);
    // Searches from the caret (the first search of a Find without a block) or from the element
    // after it (Find Next, or a Find over a block, which holds the pattern): a match defines
    // the block and shows it. None found: message 443, once the progress has closed, and
    // nothing changes. Whether one was.
    bool Search(const CFindDlg& find, bool fromCaret);

    // ---- What the last changing command did ------------------------------------------------
    // Its name, the addresses it was to change and those it changed: fewer when the user
    // stopped it part way, or when the window could not keep a byte (where, and why).
    struct Run {
        std::string name;
        uint64_t total = 0;
        uint64_t written = 0;
        uint32_t notKeptAt = 0;
        std::string notKept;
        bool Stopped() const { return written < total; }
        // What the command says when it stopped: how far it came, and where and why the window
        // could not keep a byte.
        std::string StoppedText() const;
    };
    const Run& LastRun() const { return m_run; }

private:
    // A changing command of that name begins, to change total addresses.
    void Begin(const char* name, uint64_t total);
    CObjFile& Buffer();
    // Records and writes one value (a fuse in a fuse map, else a byte marked defined). False
    // when the window could not keep the byte: the command stops there (LastRun says why).
    [[nodiscard]] bool Write(uint64_t address, uint8_t value);
    // After the writes of a command: a fuse map's checksum follows its fuses.
    void Written();
    // Whether count values from address stay within the highest address; message 444 if not.
    bool FitsBelowHigh(uint64_t lastAddress);
    // The bytes for a command (named so in its message): false after the message that the
    // file could not be read whole from there.
    bool ReadBytes(uint64_t address, uint64_t count, uint8_t* out, const std::string& command);
    // Every byte of the block can be read, before the command that will change it starts:
    // false after ReadBytes's message, or when the user stopped the reading.
    bool BlockReadable(const std::string& command);

    CObjViewModel& m_model;
    Run m_run;
};
