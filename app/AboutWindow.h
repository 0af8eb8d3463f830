#pragma once
// "About OSTRAVIX": compact at first, with More >> to show the configuration, platform and USB
// details and << Less to hide them again.

#include <QDialog>

class CAboutDlg;
class QPushButton;

class CAboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit CAboutWindow(CAboutDlg& model, QWidget* parent = nullptr);

private:
    void ShowExpanded();

    CAboutDlg& m_model;
    QWidget* m_more = nullptr;
    QPushButton* m_moreLess = nullptr;
};
