#pragma once
// "Current File Settings": the settings of one object file on five pages, how it is opened,
// displayed, sized while editing and saved, and its information text. A page whose field is
// refused cannot be left; OK hands the values to the model for the document to apply.

#include <QDialog>

class CCurProp;
class CFileSettingsControls;
class CSheetPages;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class CCurPropWindow : public QDialog {
    Q_OBJECT
public:
    explicit CCurPropWindow(CCurProp& model, QWidget* parent = nullptr);

    void accept() override;

private:
    QWidget* BuildOpenPage();
    QWidget* BuildDisplayPage();
    QWidget* BuildEditPage();
    QWidget* BuildSavePage();
    QWidget* BuildInfoPage();
    // A page with the picture beside its controls and the page's note under them.
    QWidget* Page(int page, QLayout* controls);

    // The page becomes the active one: its controls follow the open format.
    void ActivatePage(int page);
    // The fields of the page as it is left; false (and the field selected) when one is refused.
    bool TakePage(int page);

    CCurProp& m_model;
    CSheetPages* m_tabs = nullptr;
    CFileSettingsControls* m_open = nullptr;
    QGroupBox* m_width = nullptr;
    QButtonGroup* m_widths = nullptr;
    QLineEdit* m_highest = nullptr;
    QWidget* m_highestRow = nullptr;
    QLineEdit* m_fuses = nullptr;
    QWidget* m_fusesRow = nullptr;
    QComboBox* m_saveFormat = nullptr;
    QWidget* m_startRow = nullptr;
    QPlainTextEdit* m_information = nullptr;
};
