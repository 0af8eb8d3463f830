#pragma once
// "File Background Colours": the object formats, each in its background colour, and the
// choice of another colour for the selected one, stored at once.

#include <QDialog>

class CColourListBox;
class CFileColoursDlg;

class CFileColoursWindow : public QDialog {
    Q_OBJECT
public:
    explicit CFileColoursWindow(CFileColoursDlg& model, QWidget* parent = nullptr);

    static QColor ToQColor(uint32_t colour);
    static uint32_t FromQColor(const QColor& colour);

private:
    void SelectColour();

    CFileColoursDlg& m_model;
    CColourListBox* m_list = nullptr;
};
