#pragma once
// Print Preview: the printed pages one at a time, drawn as they are shown. Only the page shown
// is drawn (a window of a 256 MiB file has hundreds of thousands of pages), so the window comes
// up at once, repaints at once and holds one page in memory, whatever the file's size. The
// toolbar turns the pages (first, previous, a page number, next, last), fits the page to the
// width or to the window, prints (the Print dialog, then the printing, as File > Print does)
// and closes (Esc too).

#include <QDialog>
#include <cstdint>
#include <functional>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QSpinBox;

class CPrintPreviewWindow : public QDialog {
    Q_OBJECT
public:
    // Prints the pages the printer's range names (all when it names none); false when nothing
    // was printed whole.
    using Print = std::function<bool(QPrinter&)>;
    // The number of pages the document takes on the printer.
    using Pages = std::function<uint64_t(QPrinter&)>;
    // Prints the document through the Print dialog, as File > Print does.
    using PrintAll = std::function<void(QPrinter&)>;

    CPrintPreviewWindow(QPrinter& printer, QWidget* parent, Print print, Pages pages,
                        PrintAll printAll);

    QPrinter* printer() const { return &m_printer; }
    // The page shown (1-based) and the number of pages.
    uint64_t CurrentPage() const { return m_current; }
    uint64_t PageCount() const { return m_pages; }
    void ShowPage(uint64_t page);
    // How many pages have been drawn for the preview since it opened.
    uint64_t PagesDrawn() const { return m_drawn; }

private:
    void DrawShownPage(QPrinter* printer);
    void Recount();
    QAction* AddAction(const char* name, const char* icon, const QString& text,
                       const QKeySequence& key);

    QPrinter& m_printer;
    Print m_print;
    Pages m_countPages;
    PrintAll m_printAll;
    QPrintPreviewWidget* m_view = nullptr;
    QSpinBox* m_page = nullptr;
    QLabel* m_of = nullptr;
    uint64_t m_current = 1;
    uint64_t m_pages = 1;
    uint64_t m_drawn = 0;
};
