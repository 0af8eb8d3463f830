#pragma once
// "Edit Script" over its model (CEditScriptDlg): the script in a fixed-pitch editor in which
// Tab inserts a tab, Save and Save As, the prototype generator that inserts a statement at the
// caret, and the line the caret is on. OK saves a changed script first; Cancel asks.

#include <QDialog>

class CEditScriptDlg;
class QComboBox;
class QLabel;
class QPlainTextEdit;

class CEditScriptWindow : public QDialog {
    Q_OBJECT
public:
    explicit CEditScriptWindow(CEditScriptDlg& model, QWidget* parent = nullptr);

    void accept() override;
    void reject() override;

private:
    std::string Text() const;
    void Save(bool asNew);
    void Insert();
    void ShowLine();

    CEditScriptDlg& m_model;
    QPlainTextEdit* m_edit = nullptr;
    QComboBox* m_prototypes = nullptr;
    QLabel* m_line = nullptr;
};
