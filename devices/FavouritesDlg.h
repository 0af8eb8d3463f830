#pragma once
// "Favourite Type Selections": ten slots per programmer model, each a named snapshot of the
// device type with its filters, the programmer settings, the special settings, the serial
// numbering file and the active script. Slots are saved from, deleted, and restored into
// the controller of the family in force.

#include <string>
#include <vector>

class IDeviceTypeOwner;

class CFavouritesDlg {
public:
    static constexpr int kSlots = 10;
    // How a free slot is shown.
    static constexpr const char* kFree = "-------";
    static constexpr unsigned kHelpText = 3557;

    explicit CFavouritesDlg(IDeviceTypeOwner* owner) : m_owner(owner) {}

    // Runs the dialog through the installed windows; IDOK when a slot was restored.
    int DoModal();
    // The ten rows, a free slot as "-------".
    std::vector<std::string> Rows() const;
    int GetSlot() const { return m_slot; }
    void SetSlot(int slot);
    // A slot is used when its name is not empty.
    bool IsUsed(int slot) const;
    bool CanSave() const { return !IsUsed(m_slot); }
    bool CanDelete() const { return IsUsed(m_slot); }
    bool CanSelect() const { return IsUsed(m_slot); }
    // The name proposed for a new favourite: the selected device as the status bar shows it.
    static std::string ProposedName();
    // Writes the name into the highlighted slot and saves the controller's settings there.
    void Save(const std::string& name);
    // Asks first (No is the default); true when the slot was freed.
    bool Delete();
    // The controller restores the highlighted slot.
    void Select();

private:
    std::string ReadName(int slot, const std::string& byDefault) const;

    IDeviceTypeOwner* m_owner;
    int m_slot = 0;
};
