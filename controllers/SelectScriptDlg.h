#pragma once
// The active-script setting of a controller: the script file that Run Script starts, kept
// per programmer model and per favourite as "Script File", value "Filename". The controllers
// and the favourites build one on the stack only to load or save the setting.

#include <string>

class CSelectScriptDlg {
public:
    // The controller's active script name, which Load fills and Save writes.
    explicit CSelectScriptDlg(std::string& activeScript) : m_activeScript(activeScript) {}
    void SetModel(int model) { m_model = model; }
    void SetFamily(int family) { m_family = family; }

    // Reads the name of the model (slot -1) or of a favourite (0 to 9); default empty.
    void LoadScriptSetting(int slot);
    void SaveScriptSetting(int slot) const;

private:
    std::string& m_activeScript;
    int m_model = 0;
    int m_family = 0;
};
