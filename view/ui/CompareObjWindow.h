#pragma once
// "Compare Object Windows": the explanation and the list of open data files, each click
// toggling one file.

#include <QDialog>

#include <string>

class CCompareObjDlg;
class QListWidget;

class CCompareObjWindow : public QDialog {
    Q_OBJECT
public:
    explicit CCompareObjWindow(CCompareObjDlg& model, QWidget* parent = nullptr);
    void accept() override;

    // Lays out a dialog that picks files from a list: the picture and the explanation above
    // the list, OK and Cancel beside it.
    static void LayOutPicker(QDialog& dialog, const std::string& explanation, QWidget& list);

private:
    CCompareObjDlg& m_model;
    QListWidget* m_list = nullptr;
};
