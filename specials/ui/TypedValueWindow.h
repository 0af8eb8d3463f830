#pragma once
// The window of the typed-value dialogs with a Read button (IDD 146, 163, 165): the rows with
// their value boxes between label and Prog, the state of the device in the socket with Read,
// and Done, which checks the boxes before closing.

#include <QDialog>

#include <map>
#include <utility>
#include <vector>

class CSpecialDlg;
class CTypedValueDlg;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CTypedValueWindow : public QDialog {
    Q_OBJECT
public:
    explicit CTypedValueWindow(CTypedValueDlg& model, QWidget* parent = nullptr);

private:
    QWidget* MakeFields(int row);
    QWidget* MakeState();
    // Everything again from the model after a click; a refused entry takes the focus.
    void Refresh();

    CTypedValueDlg& m_model;
    std::map<int, QLineEdit*> m_boxes;
    std::vector<std::pair<QLabel*, QLabel*>> m_state;
    QPushButton* m_progs[5] = {};
    QCheckBox* m_autos[5] = {};
};

int RunTypedValueWindow(CSpecialDlg& dialog, QWidget* parent);
