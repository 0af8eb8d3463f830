#pragma once
// The "File Extensions" dialog's model: the user's extensions of each object format, the
// format of files whose extension is in no list and the format of files created by Read and
// Upload, all in the settings section "File Extensions". Every choice is stored as it is
// made; the dialog has no Cancel.

#include <span>
#include <string>
#include <vector>

class CFileExtDlg {
public:
    struct Row {
        std::string extension; // with its dot
        int format;
        int place; // 1 to 9
    };

    // Fills the list from the settings.
    CFileExtDlg();

    // One row per stored extension, format by format in table order, places 1 to 9.
    const std::vector<Row>& Rows() const { return m_rows; }
    void FillList();
    // Deletes the stored extension of a row and fills the list again; nothing for a row
    // that does not exist.
    void Remove(int row);

    // "Format to assume when opening files with other extensions".
    static std::span<const int> OtherFormats();
    int GetOtherIndex() const;
    void ChooseOther(int index);
    // "Format to assume for files created by Read and Upload".
    static std::span<const int> NewFileFormats();
    int GetNewFilesIndex() const;
    void ChooseNewFiles(int index);

private:
    std::vector<Row> m_rows;
};

// At start-up: "DefOpen" and "NewFiles" become Binary when they are missing or empty, and
// the built-in list of extensions is stored when not one extension is.
void LoadExtensions();
