#pragma once
// The "Current File Settings" sheet's model: five pages over the values of one object file
// (how it is opened, displayed, sized while editing and saved, and its information text).
// The sheet only shows, checks and collects values; the object document applies them after
// OK. Open and display settings are locked once the file was edited or before it was ever
// saved; a note on each page says why.

#include "buffer/CurrentFileSettings.h"
#include "buffer/FillValueEdits.h"

#include <span>
#include <string>

class CCurProp {
public:
    enum Page : int { PAGE_OPEN, PAGE_DISPLAY, PAGE_EDIT, PAGE_SAVE, PAGE_INFO, PAGE_COUNT };
    // The fields whose text is taken when a page is left; FIELD_NONE when all were taken.
    enum Field : int { FIELD_NONE, FIELD_FILE_ADDRESS, FIELD_HIGHEST_ADDRESS, FIELD_FUSE_COUNT };
    enum : uint32_t { IDS_NOT_COMPATIBLE = 413 };
    static constexpr int kMaxFuses = 64000;

    explicit CCurProp(const CurrentFileSettings& values);

    // The values as they stand; after OK, the user's choices.
    const CurrentFileSettings& Values() const { return m_values; }
    // "Current File Settings - " and the file's name.
    std::string Caption() const;
    // The edit page for an edited file, else the open page.
    int StartPage() const;
    // The note under a page's controls; empty for the information page.
    std::string Note(int page) const;

    // ---- Open page ---------------------------------------------------------------------------
    static std::span<const int> OpenFormats();
    // Format, address, byte select, polarity and fill are locked once the file was edited.
    bool OpenControlsEnabled() const { return !m_values.modified; }
    int GetFormatIndex() const;
    // Choosing a format makes it the save format too.
    void ChooseFormat(int index);
    // Address, byte select, polarity and fill apply to the open format: hidden for JEDEC,
    // POF and JAM/STAPL.
    bool ShowsFileControls() const;
    int GetByteSelectIndex() const;
    int GetPolarityIndex() const;
    void ChooseByteSelect(int index);
    void ChoosePolarity(int index);
    const CFillValueEdits& Fill() const { return m_fill; }
    bool FillEditsEnabled() const { return OpenControlsEnabled() && m_fill.EditsEnabled(); }
    void ChooseFillMode(int mode);
    bool TypeFillWord(const std::string& text);
    bool TypeFillByte(const std::string& text);
    // "Winbond .OBJ": binary at file address 100h, bytes reversed, normal polarity, fill as
    // the device.
    void Winbond();
    std::string fileAddressText;

    // ---- Display page ------------------------------------------------------------------------
    bool ShowsWidth() const { return ShowsFileControls(); }
    bool WidthEnabled() const { return OpenControlsEnabled(); }
    int GetDataWidth() const { return m_values.dataWidth; }
    void ChooseDataWidth(int width);

    // ---- Edit page ---------------------------------------------------------------------------
    // A JEDEC file is sized by its number of fuses, every other one by its highest address.
    bool ShowsFuseCount() const;
    bool HighestAddressEnabled() const { return m_values.edit != 0; }
    bool FuseCountEnabled() const { return m_values.edit != 0 && m_values.eBits == 0; }
    std::string highestAddressText;
    std::string fuseCountText;

    // ---- Save page ---------------------------------------------------------------------------
    static std::span<const int> SaveFormats();
    int GetSaveFormatIndex() const;
    // Fuse maps and JTAG files are saved only in their own format, and other files in none
    // of those: a format that does not go with the open one shows message 413 and false,
    // the save format staying as it was.
    bool ChooseSaveFormat(int index);
    bool ShowsStartAddress() const { return ShowsFileControls(); }
    static std::string StartAddressText() { return "00000000"; }

    // ---- Information page --------------------------------------------------------------------
    // The file's description, one line a line.
    std::string InformationText() const;

    // Takes the text fields of a page as it is left (or the sheet ends with OK); a field that
    // is refused has shown its message and keeps the page.
    Field TakePage(int page);

private:
    Field TakeOpenPage();
    Field TakeEditPage();

    CurrentFileSettings m_values;
    CFillValueEdits m_fill;
};
