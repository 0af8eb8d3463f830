#pragma once
// The window of the fill dialog (CFillBlockDlg): the value as a hex edit that puts the last good
// value back at once when a keystroke makes it invalid.

#include <QDialog>

class CFillBlockDlg;

class CFillBlockWindow : public QDialog {
    Q_OBJECT
public:
    CFillBlockWindow(CFillBlockDlg& model, QWidget* parent = nullptr);

private:
    CFillBlockDlg& m_model;
};
