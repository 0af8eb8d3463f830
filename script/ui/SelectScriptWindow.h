#pragma once
// "Select Active Script" over its model (CSelectScriptDlg): the path of the family's active
// script, the preview of its heading, New, Open, Edit and Close, and Go, which runs the
// script in the job report while the dialog stays open.

#include <QDialog>

class CHeadingPreview;
class CSelectScriptDlg;
class QLabel;
class QPushButton;

class CSelectScriptWindow : public QDialog {
    Q_OBJECT
public:
    explicit CSelectScriptWindow(CSelectScriptDlg& model, QWidget* parent = nullptr);
    ~CSelectScriptWindow() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Sync();
    // A path too long for its line keeps both ends.
    void ShowPath();

    CSelectScriptDlg& m_model;
    QLabel* m_label = nullptr;
    QLabel* m_path = nullptr;
    CHeadingPreview* m_preview = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_go = nullptr;
};
