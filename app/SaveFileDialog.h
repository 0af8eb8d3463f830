#pragma once
// The program's file dialog, for opening and saving: wide enough for the file list's columns,
// and in a save dialog choosing another file type gives the name typed so far the extension
// of that type.

#include <QFileDialog>

class CSaveFileDialog : public QFileDialog {
    Q_OBJECT
public:
    CSaveFileDialog(QWidget* parent, const QString& caption);

    // Selects the type (1-based) the dialog opens with; choosing it again changes nothing.
    void SelectType(int index);
    // The 1-based type selected now; 0 for none.
    int SelectedType() const;

    // The typed name with its last extension replaced by the first pattern's ("*" for an
    // empty name); unchanged when the pattern gives no extension.
    static QString NameForType(const QString& typed, const QString& nameFilter);

private:
    void OnTypeChange(const QString& nameFilter);

    int m_lastIndex = 0;
};
