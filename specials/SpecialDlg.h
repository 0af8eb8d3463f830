#pragma once
// The model every special-function dialog derives from, and the frame of how one is added.
//
// Adding a special dialog takes three pieces:
//   1. a model: a class derived from CSpecialDlg (specials/), which sets its rows, texts and
//      extra controls in OnInitDialog and overrides OnProg / OnAuto / OnOK where its dialog
//      differs from the usual forms below;
//   2. a row of the dialog table (specials/SpecialDialogTable.cpp): its IDD and a factory of
//      the model. The launch table (SpecialLaunch.cpp) already names the IDD each programmer
//      family opens for each special-function family;
//   3. a thin window (specials/ui/): a QDialog that lays the model out and forwards edits,
//      and a row of the window table (specials/ui/SpecialWindowTable.cpp). A dialog of the
//      switch shape needs no window of its own: CSpecialWindow lays out any model's rows.
//
// The launcher (LaunchSpecialDialog) builds the model, hands it the controller, the programmer
// family and the device's variant, calls OnLaunch, runs the window (DoModal, which calls
// OnInitDialog first) and calls OnClosed whichever way the window closed.
//
// The usual forms: Prog of row n performs special index ProgIndex(n) now through the
// controller's generic operation; Auto of row n stores the box's state as the Auto flag of
// AutoIndex(n) and sends it ("HML", Vireo and Halcyon; the Garnet keeps no flags). After an
// Auto click the programmer bar's special indicator is refreshed.

#include "platform/ProgrammerFamilies.h"
#include "specials/SpecialController.h"

#include <array>
#include <cstdint>
#include <string>

// The standard controls of the five rows (objectNames of the windows).
struct SpecialRowIds {
    int prog;
    int autoBox;
};
inline constexpr std::array<SpecialRowIds, 5> kSpecialRowIds{
    {{1082, 1083}, {1020, 1075}, {1021, 1076}, {1084, 1085}, {1087, 1088}}};

// One row of a switch-shaped dialog as the window shows it.
struct SpecialRow {
    bool visible = false;
    std::string label;
    std::string note; // a second text beside the label ("(during programming)")
    bool progVisible = true;
    bool progEnabled = true;
    bool autoVisible = true;
    bool autoEnabled = true;
    bool autoChecked = false;
    std::string progTip;
    std::string autoTip;
    int progId = 0; // control ids; 0: the standard ones of the row
    int autoId = 0;
};

class CSpecialDlg {
public:
    static constexpr int kRows = 5;
    // The kind of programmer a dialog works for: the column of special-function dialogs its
    // family reads (ProgrammerFamilies.h), numbered from 1; 0 for none.
    enum DialogKind : int { KIND_NONE = 0, KIND_VIREO = 1, KIND_HALCYON = 2, KIND_GARNET = 3 };
    static constexpr int KindOfColumn(FamilyColumn column) {
        return column == COLUMN_NONE ? KIND_NONE : column + 1;
    }

    explicit CSpecialDlg(int idd) : m_idd(idd) {}
    virtual ~CSpecialDlg() = default;
    CSpecialDlg(const CSpecialDlg&) = delete;
    CSpecialDlg& operator=(const CSpecialDlg&) = delete;

    // ---- The launcher's setters ------------------------------------------------------------
    void SetDialogOwner(ISpecialController* controller) { m_controller = controller; }
    void SetDialogKind(int kind) { m_kind = kind; }
    void SetDialogVariant(int variant) { m_variant = variant; }
    // Called once the three members are set, before the window: a dialog that takes the
    // controller's special values as parameters copies them in here.
    virtual void OnLaunch() {}
    // Called after the window closed, whichever button closed it.
    virtual void OnClosed() {}

    // ---- Running it ----------------------------------------------------------------------------
    // OnInitDialog, then the window installed for this IDD (SpecialWindows.h); its result.
    int DoModal();
    virtual void OnInitDialog();
    // Prog button and Auto box of row 1 to 5; the box's new state is the row's autoChecked,
    // set by the window before the call.
    virtual void OnProg(int row);
    virtual void OnAuto(int row);
    // Done: true lets the dialog close.
    virtual bool OnOK() { return true; }
    // F1, in the dialogs that offer it: the device note's help topic.
    virtual void OnHelp();

    // ---- What the window shows -----------------------------------------------------------------
    int Idd() const { return m_idd; }
    int Kind() const { return m_kind; }
    int Variant() const { return m_variant; }
    ISpecialController* Controller() const { return m_controller; }
    const std::string& Caption() const { return m_caption; }
    const std::string& HelpText() const { return m_helpText; }
    SpecialRow& Row(int row) { return m_rows[static_cast<size_t>(row - 1)]; }
    const SpecialRow& Row(int row) const { return m_rows[static_cast<size_t>(row - 1)]; }
    bool ShowsManualGroup() const { return m_manualGroup; }
    bool ShowsAutoGroup() const { return m_autoGroup; }
    bool HasHelp() const { return m_hasHelp; }
    // The help text shows only while the pointer rests on the information icon.
    bool HelpOnPointing() const { return m_helpOnPointing; }
    bool CentresItself() const { return m_centres; }

    // ---- Shared helpers of the value dialogs ---------------------------------------------------
    // A box validated on demand: exactly one number ("%u%c" decimal, "%x%c" hexadecimal),
    // nothing after it, within limit. False (the stored value kept) otherwise.
    static bool ParseEntry(const std::string& text, bool hex, uint32_t limit, uint32_t& value);
    // A box filtered on every change: every character a hexadecimal digit. An empty box or
    // any other character leaves stored as it was and answers false (the window then writes
    // the stored value back and beeps).
    static bool FilterHexEntry(const std::string& text, uint32_t& stored);

protected:
    // The special index a row's Prog sends and its Auto box stands for.
    virtual int ProgIndex(int row) const { return row - 1; }
    virtual int AutoIndex(int row) const { return row - 1; }
    // The usual forms.
    void RunProgIndex(int index);
    void SetAutoUsual(int index, bool on);
    void RefreshIndicator();
    // Each visible row's Auto box from the controller's flag of its index; the Garnet's rows
    // and the Auto group are hidden.
    void LoadAutoBoxes();
    void SetHelpText(uint32_t id);
    void SetCaption(const std::string& caption) { m_caption = caption; }
    // The tooltips naming the script statements: "SPECIAL MANUAL n" and "SPECIAL AUTO n".
    void SetScriptTooltips();
    bool IsVireo() const { return m_kind == KIND_VIREO; }
    bool IsHalcyon() const { return m_kind == KIND_HALCYON; }
    bool IsGarnet() const { return m_kind == KIND_GARNET; }

    std::array<SpecialRow, kRows> m_rows{};
    bool m_manualGroup = true;
    bool m_autoGroup = true;
    bool m_hasHelp = false;
    bool m_helpOnPointing = false;
    bool m_centres = true;

private:
    int m_idd;
    ISpecialController* m_controller = nullptr;
    int m_kind = KIND_NONE;
    int m_variant = 0;
    std::string m_caption;
    std::string m_helpText;
};
