#pragma once
// The view of an object document: the buffer as an 8-, 16- or 32-bit hex/ASCII dump, a fuse
// map as rows of fuses, a JAM/STAPL source as text, or one of the text pages (file
// information, E field, user signature), in the colours of the file's format. It draws what
// its model (CObjViewModel) holds and forwards keys, clicks, drags, the wheel and the scroll
// bar to it; it keeps its frame's status panes, display-mode buttons and "Enable Edit" in
// step, and prints. Only the bytes on screen are read from the buffer, so a view of any size
// opens and scrolls at once.

#include "buffer/ObjDocView.h"
#include "ui/FilePrinting.h"
#include "view/ObjViewModel.h"
#include "view/ViewPanes.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CObjDoc;
class CObjViewCommands;
class QPrinter;

// What the object window's frame shows of its view.
struct ObjFrameState {
    std::array<std::string, 5> panes;
    std::array<ViewPanes::ModeButton, 5> buttons;
    bool editShown = false;
    bool editChecked = false;
    std::string title;
};

class CObjView : public QAbstractScrollArea, public IObjDocView {
    Q_OBJECT
public:
    explicit CObjView(CObjDoc& document, QWidget* parent = nullptr);
    ~CObjView() override;

    CObjDoc& GetDocument() { return m_model.Document(); }
    CObjViewModel& Model() { return m_model; }
    // The clipboard, patch, block, find and go-to commands of the Edit menu.
    CObjViewCommands& Commands() { return *m_commands; }
    int GetDisplayMode() const { return m_model.Mode(); }

    // The fixed-pitch font of the screen (9 points) or of a printer (10 points), its
    // characters whole pixels apart so that columns fall on multiples of the character width.
    static QFont FixedFont(int pointSize, QPaintDevice* device = nullptr);
    int CharWidth() const { return m_charWidth; }
    int LineHeight() const { return m_lineHeight; }

    // IObjDocView
    void OnUpdate() override;
    void OnFileReloaded() override;
    void SetDisplayMode(int mode) override;

    // Works out the scroll bar and the frame's controls again and repaints.
    void Redraw();
    // Told the frame's controls after every redraw.
    std::function<void(const ObjFrameState&)> onFrameState;
    ObjFrameState FrameState();

    // The frame's display-mode buttons (1 to 5) and "Enable Edit".
    void OnDisplayModeButton(int mode);
    void OnEditButton(bool checked);

    // Edit menu commands of the view.
    void OnEditToggleEditMode();
    void OnEditDefineBlock();
    void OnEditSelectAll();
    void OnEditAddPage();
    void OnEditKillBlock();
    void OnEditUndo();

    // For the commands of other parts of the program.
    void GetBlockRange(uint32_t& start, uint32_t& end) const { m_model.GetBlockRange(start, end); }
    int ReserveUndo(int kind, uint64_t count) { return m_model.ReserveUndo(kind, count); }
    int RecordUndo(uint32_t address) { return m_model.RecordUndo(address); }

    // File > Print and Print Preview, on the printer the program's print commands share.
    void OnFilePrint(QPrinter& printer);
    void OnFilePrintPreview(QPrinter& printer);
    // Prints the pages the printer asks for (all when it names none): the file information
    // first, then the contents, every page from the window's version; the page count, 0 when
    // the print stopped (a page it could not take, said in a box, or the user) or the printer
    // could not begin or end. A page of Print Preview says where it cannot show bytes why.
    uint64_t PrintDocument(QPrinter& printer, bool preview = false);
    // The same, told as the printing to a file takes it.
    PrintEnd Print(QPrinter& printer);
    // Text lines a printed page of this printer holds below its header.
    int PrintLinesPerPage(QPrinter& printer) const;
    // The pages the window's contents take on the printer.
    uint64_t PageCount(QPrinter& printer);
    // The drag timer's work (scrolling while the pointer is outside the window).
    void OnDragTimer();
    // Another program changed the file.
    void OnFileChanged();
    // The window comes to the user (its view takes the focus, the window or the program is
    // activated): a file another program changed is followed, from the event loop.
    void LookAtFileOnDisk();

    // A block is marked (Block To New File copies it).
    bool HasBlock() const { return m_model.IsBlockDefined(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The painting itself, while the window's boxes are held.
    void Paint();
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent* event) override;

private:
    struct Page;
    void Render(QPainter& painter, const Page& page);
    void DrawLine(QPainter& painter, const Page& page, int row, const ViewText::StyledLine& line);
    void DrawTextPage(QPainter& painter, const Page& page, const std::string& text);
    void DrawDump(QPainter& painter, const Page& page);
    void DrawFuseRows(QPainter& painter, const Page& page);
    void DrawText(QPainter& painter, const Page& page);
    void DrawCaret(QPainter& painter);
    void UpdateScrollBar();
    void OnScrollAction(int action);
    void UpdateMetrics();
    // A key the main window's menus answer to (enabled or not) is not typed.
    bool IsCommandKey(const QKeyEvent& event) const;
    void RestartBlink();

    CObjViewModel m_model;
    // Why the print under way stopped: a page it could not take from the window's version; and
    // whether the last print stopped, having said why (or the user stopped it).
    std::string m_unprinted;
    bool m_printStopped = false;
    QFont m_font;
    int m_charWidth = 8;
    int m_lineHeight = 16;
    int m_ascent = 12;
    QTimer m_dragTimer;
    QTimer m_blinkTimer;
    bool m_blinkOn = true;
    bool m_refreshQueued = false;
    std::unique_ptr<CObjViewCommands> m_commands;
};
