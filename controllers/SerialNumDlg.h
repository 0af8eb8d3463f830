#pragma once
// The serial-numbering model embedded in the Vireo and Garnet controllers: the serial-number
// control file chosen for the model or a favourite. Until control files can be read, no file
// is ever loaded, so serial numbering is never active and a Program writes no numbers.

#include <string>

class CSerialNumDlg {
public:
    void SetModel(int model) { m_model = model; }
    void SetFamily(int family) { m_family = family; }
    int GetModel() const { return m_model; }
    int GetFamily() const { return m_family; }

    // Reloads the control file's name of the model (slot -1) or of a favourite (0 to 9) from
    // "Serial Numbering", value "Filename" (default empty).
    void LoadFavourite(int slot);
    // Writes the name back under the same key.
    void SaveFavourite(int slot) const;
    const std::string& GetFileName() const { return m_fileName; }
    // Names the control file without reading it; it is read when it is next needed.
    void SetFileName(const std::string& path) {
        m_fileName = path;
        m_fileLoaded = false;
    }
    // Forgets the control file: no name, the empty name stored for the current settings
    // (slot -1), nothing loaded. 1.
    int CloseFile();

    // Serial numbering applies to the next Program: a control file is loaded, the family is
    // 1 to 3 and automatic numbering is on.
    int IsActive() const;
    // The numbers are 16-bit words.
    int IsWordWidth() const { return m_wordWidth ? 1 : 0; }

private:
    int m_model = 0;
    int m_family = 0;
    std::string m_fileName;
    bool m_fileLoaded = false;
    bool m_autoProgram = false;
    bool m_wordWidth = false;
};
