#pragma once
// The view of a report: its lines in the fixed-pitch font, read from the document only for the
// part on screen. The vertical scroll bar keeps a fixed scale of 0 to 256 whatever the report's
// length, so a report of millions of lines scrolls as readily as a short one; keys, the wheel
// and the bar's arrows move by whole lines. It prints with a page header, 81 columns centred.

#include "app/RprtDoc.h"

#include <QAbstractScrollArea>

#include <string>

class QPrinter;

class CRprtView : public QAbstractScrollArea, public IRprtView {
    Q_OBJECT
public:
    // The scroll bar's scale.
    static constexpr int kScrollScale = 256;
    // One notch of a mouse wheel.
    static constexpr int kWheelStep = 120;
    // The printed text block is this many columns wide, centred on the page.
    static constexpr int kPrintColumns = 81;

    enum ScrollAction { LINE_UP, LINE_DOWN, PAGE_UP, PAGE_DOWN, TOP, BOTTOM, THUMB_TRACK };

    explicit CRprtView(CRprtDoc& document, QWidget* parent = nullptr);
    ~CRprtView() override;
    CRprtDoc& GetDocument() { return m_document; }
    void OnUpdate() override;

    uint32_t GetFirstLine() const { return m_first; }
    int GetLinesPerWindow() const { return m_linesPerWindow; }
    // Scrolls as the scroll bar's action would; thumb is the bar position for THUMB_TRACK.
    void Scroll(ScrollAction action, int thumb = 0);

    // ---- Scroll arithmetic -----------------------------------------------------------------
    // The bar's page size for a report of n lines with w lines in the window.
    static int ScrollPageSize(uint32_t n, int w);
    // The bar's position for first line f of n.
    static int ScrollPosition(uint32_t f, uint32_t n);
    // The first line after the action from first line f.
    static uint32_t Scrolled(ScrollAction action, uint32_t f, uint32_t n, int w, int thumb = 0);

    // ---- Printing ------------------------------------------------------------------------------
    struct PrintLayout {
        int linesPerPage = 1;
        int pages = 1;
        int margin = 0;
    };
    // Pages of a report of n lines on a printable area of that size, in lines of height h and
    // a text block of that width; at least one line a page, however small the page.
    static PrintLayout LayoutPages(int width, int height, int h, int blockWidth, uint32_t n);
    // The title, blanks and "Page %d", 81 characters long when they fit.
    static std::string PageHeader(const std::string& title, int page);
    // Prints the report (the printer's page range when it has one): false when the printer
    // could not begin or end it.
    bool Print(QPrinter& printer);
    // The page count on that printer.
    int PageCount(QPrinter& printer);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // The bar never moves the text by itself: the first line does.
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateScrollBar();
    void OnBarAction(int action);
    int LineHeight() const;

    CRprtDoc& m_document;
    uint32_t m_first = 0;
    int m_linesPerWindow = 1;
    int m_wheel = 0;
    // The bar is being set by the view itself.
    bool m_settingBar = false;
};
