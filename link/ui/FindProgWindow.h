#pragma once
// "Looking for programmer on": a small box without caption shown while the search runs. Once
// it is visible it names the port and runs the search, then closes by itself; the user cannot
// close it meanwhile.

#include <QDialog>

class CFindProgDlg;
class QLabel;

class CFindProgWindow : public QDialog {
    Q_OBJECT
public:
    explicit CFindProgWindow(CFindProgDlg& model, QWidget* parent = nullptr);

    // Escape does not end the search.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Search();

    CFindProgDlg& m_model;
    QLabel* m_portName = nullptr;
    bool m_started = false;
};
