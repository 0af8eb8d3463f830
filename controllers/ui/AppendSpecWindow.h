#pragma once
// The append range window: the device range and the file range of an append, over the
// dialog's model. Program closes it when the model takes the range; Cancel and Escape close it
// with nothing stored.

#include <QDialog>

class CAppendSpecDlg;
class CLinkedRangesView;

class CAppendSpecWindow : public QDialog {
    Q_OBJECT
public:
    explicit CAppendSpecWindow(CAppendSpecDlg& model, QWidget* parent = nullptr);

private:
    CAppendSpecDlg& m_model;
    CLinkedRangesView* m_ranges = nullptr;
};
