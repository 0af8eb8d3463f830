#pragma once
// "File Extensions": the extensions that name each format when a file is opened by
// extension, with Add and Remove, the format of files with other extensions and the format
// of files made by Read and Upload. Every change is stored at once; the window has only OK.

#include <QDialog>

class CFileExtDlg;
class QComboBox;
class QTreeWidget;

class CFileExtWindow : public QDialog {
    Q_OBJECT
public:
    explicit CFileExtWindow(CFileExtDlg& model, QWidget* parent = nullptr);

private:
    void FillList();
    void AddExtension();

    CFileExtDlg& m_model;
    QTreeWidget* m_list = nullptr;
};
