#pragma once
// "Send Data to Programmer Buffer": the buffer range and the file range of a download into
// the programmer's RAM, and whether the buffer is cleared first, over the dialog's model. OK
// closes it; the model then checks the range and starts the download.

#include <QDialog>

class CSendDataDlg;

class CSendDataWindow : public QDialog {
    Q_OBJECT
public:
    explicit CSendDataWindow(CSendDataDlg& model, QWidget* parent = nullptr);

private:
    CSendDataDlg& m_model;
};
