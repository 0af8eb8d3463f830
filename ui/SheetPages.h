#pragma once
// The pages of a property sheet, as tabs: a page is left only when its fields are taken, so
// a refused field keeps its page in front; the page that comes to the front is told so.

#include <QTabWidget>

#include <functional>

class QDialog;

class CSheetPages : public QTabWidget {
    Q_OBJECT
public:
    explicit CSheetPages(QWidget* parent = nullptr);

    // Takes the fields of the page being left; false keeps that page.
    std::function<bool(int page)> leave;
    // The page has come to the front.
    std::function<void(int page)> activated;

    // The page in front, as the sheet last let it come there.
    int Page() const { return m_page; }
    // Makes the pages the dialog's content, above OK and Cancel; the dialog takes the
    // size of its largest page.
    void PlaceIn(QDialog* dialog);
    // Brings a page to the front without leaving the one there (at the start of the sheet).
    void StartOn(int page);

private:
    void Changed(int page);

    int m_page = 0;
};
