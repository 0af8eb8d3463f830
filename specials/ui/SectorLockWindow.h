#pragma once
// The window of the sector-locking dialogs (IDD 160, 170, 159): the rows of the special
// functions, Read (Vireo), and the sector boxes on tab pages of 40 (four columns of ten) or
// the eight block boxes.

#include <QDialog>

#include <vector>

class CSectorLockDlg;
class CSpecialDlg;
class QCheckBox;
class QPushButton;
class QTabWidget;

class CSectorLockWindow : public QDialog {
    Q_OBJECT
public:
    explicit CSectorLockWindow(CSectorLockDlg& model, QWidget* parent = nullptr);

private:
    QWidget* MakeRows();
    QWidget* MakeBoxes();
    void Refresh();

    CSectorLockDlg& m_model;
    QTabWidget* m_tabs = nullptr;
    std::vector<QCheckBox*> m_boxes; // by sector
    struct RowControls {
        int row;
        QPushButton* prog; // null when the row has none
        QCheckBox* box;
    };
    std::vector<RowControls> m_rows;
};

int RunSectorLockWindow(CSpecialDlg& dialog, QWidget* parent);
