#pragma once
// "File Format Preferences": a page for Intel hex and one for Motorola hex, each with what
// the reader tolerates and how many data bytes the writer puts in a record. OK, once both
// record sizes read, hands the values to the model, which stores them.

#include <QDialog>

#include <array>

class CFFPropSheet;
class CSheetPages;
class QCheckBox;
class QLineEdit;

class CFFPropSheetWindow : public QDialog {
    Q_OBJECT
public:
    explicit CFFPropSheetWindow(CFFPropSheet& model, QWidget* parent = nullptr);

    void accept() override;

private:
    struct PageControls {
        QCheckBox* checksumErrors = nullptr;
        QCheckBox* lowerCase = nullptr;
        QCheckBox* zeroLengthEof = nullptr; // Intel hex only
        QLineEdit* bytesPerRecord = nullptr;
    };

    QWidget* BuildPage(int page);
    void ShowPage(int page);
    // The page's values from its controls; false (the edit selected) when the record size
    // is refused.
    bool TakePage(int page);

    CFFPropSheet& m_model;
    CSheetPages* m_tabs = nullptr;
    std::array<PageControls, 2> m_pages;
};
