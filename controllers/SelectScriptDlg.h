#pragma once
// "Select Active Script": the script file that Run Script starts for a programmer family (its
// active script), kept per programmer model and per favourite as "Script File", value
// "Filename". The dialog shows the path and a preview of the script's heading, and chooses,
// creates, edits, forgets and starts the script; every change is stored at once. The
// controllers' settings loaders and the favourites build one without a dialog, only to load
// or save the setting.

#include <array>
#include <functional>
#include <string>

class IScriptController;

class CSelectScriptDlg {
public:
    static constexpr int kPreviewLines = 4;
    using Preview = std::array<std::string, kPreviewLines>;

    // Settings only: the controller's active script name, which Load fills and Save writes.
    explicit CSelectScriptDlg(std::string& activeScript) : m_activeScript(activeScript) {}
    // The dialog of a controller, which gives the family and the model.
    explicit CSelectScriptDlg(IScriptController& owner);
    void SetModel(int model) { m_model = model; }
    void SetFamily(int family) { m_family = family; }
    int GetModel() const { return m_model; }
    int GetFamily() const { return m_family; }

    // Reads the name of the model (slot -1) or of a favourite (0 to 9); a missing value is no
    // script, a key that cannot be opened leaves the name as it was. Paths of any length.
    void LoadScriptSetting(int slot);
    void SaveScriptSetting(int slot) const;

    // ---- The dialog ----------------------------------------------------------------------------
    // Opening: the stored choice is read again and the controls refreshed.
    void OnInitDialog();
    const std::string& GetScriptName() const { return m_activeScript; }
    // Edit, Close, Go and the "Filename:" label are usable only with a script.
    bool IsScriptSet() const { return !m_activeScript.empty(); }
    bool IsPreviewShown() const { return m_previewShown; }
    const Preview& GetPreview() const { return m_preview; }
    // Go: the script runs in the job report; the dialog stays.
    void OnGo();
    // Edit: the Edit Script dialog on the script, then the name stored.
    void OnEdit();
    // New: no script, then the Edit Script dialog on a new one, then the name stored.
    void OnNew();
    // Open: a script file chosen with the file dialog becomes the active script.
    void OnOpen();
    // Close: no script.
    void OnClose();
    // Called after every change of what the dialog shows.
    std::function<void()> onChanged;

    // The first four quoted lines of the file's HEADING block; false (and no lines) when the
    // file cannot be read or holds no HEADING.
    static bool ReadHeading(const std::string& path, Preview& lines);
    // The preview of a file without a heading.
    static Preview NoHeadingPreview();

private:
    void UpdateControls();
    void LoadHeadingPreview();

    std::string& m_activeScript;
    IScriptController* m_owner = nullptr;
    int m_model = 0;
    int m_family = 0;
    Preview m_preview;
    bool m_previewShown = false;
};
