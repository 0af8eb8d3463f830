#pragma once
// The window of the PIC18 configuration dialog (IDD 207): the Auto boxes, the User ID,
// Enable Edit and, for the Vireo, Read Device and Open File beside tab pages that hold the
// variant's settings (label and list in rows) and its protection boxes (in the variant's two
// columns), and the configuration bytes in hexadecimal.

#include <QDialog>

#include <map>

class CSpecial35Dlg;
class CSpecialDlg;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

class CSpecial35Window : public QDialog {
    Q_OBJECT
public:
    explicit CSpecial35Window(CSpecial35Dlg& model, QWidget* parent = nullptr);

private:
    QWidget* MakeSide();
    void MakePages();
    // Every control again from the model (withId: the User ID's text too, after a read).
    void Refresh(bool withId = false);

    CSpecial35Dlg& m_model;
    QTabWidget* m_tabs = nullptr;
    std::map<int, QComboBox*> m_lists;
    std::map<int, QCheckBox*> m_boxes;
    QLineEdit* m_userId = nullptr;
    QLabel* m_bytes = nullptr;
    QCheckBox* m_edit = nullptr;
    QCheckBox* m_autos[3] = {};
};

int RunSpecial35Window(CSpecialDlg& dialog, QWidget* parent);
