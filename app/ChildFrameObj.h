#pragma once
// The window of an object document: a one-line bar above the view (its display choices and
// "Enable Edit"), the view, and a status bar of its own below it. It opens wide enough for
// the view's lines.

#include <QMdiSubWindow>

#include <functional>

class CObjDoc;
class CObjView;
class QCheckBox;
class QLabel;
class QRadioButton;
class QStatusBar;

class CChildFrameObj : public QMdiSubWindow {
    Q_OBJECT
public:
    // The view goes first: it must never outlive the document it shows.
    ~CChildFrameObj() override;
    explicit CChildFrameObj(CObjDoc& document, QWidget* parent = nullptr);

    CObjDoc& GetDocument() { return m_document; }
    CObjView* GetView() { return m_view; }
    QStatusBar* GetStatusBar() { return m_statusBar; }
    QRadioButton* DisplayChoice(int index) { return m_choices[index]; }
    QCheckBox* EnableEdit() { return m_enableEdit; }
    // Status pane 1 to 4.
    QLabel* Pane(int index) { return m_panes[index - 1]; }
    // Asked before the window closes: false keeps it open (the user cancelled a save).
    std::function<bool()> canClose;
    // The title follows the document's, marked while it is modified; with several windows on
    // one document each title ends with the window's number (0: the only window).
    void UpdateTitle();
    void SetWindowNumber(int number);
    // Shows what the view reports: panes, display-mode buttons, "Enable Edit".
    void ApplyViewState(const struct ObjFrameState& state);
    // The smallest the window may be made by Cascade and Tile: the view's column header and a
    // whole line of data below it, between the bars.
    QSize WholeRowSize() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CObjDoc& m_document;
    CObjView* m_view = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QRadioButton* m_choices[5] = {};
    QCheckBox* m_enableEdit = nullptr;
    QLabel* m_panes[4] = {};
    QWidget* m_bar = nullptr;
    int m_wholeRowWidth = 0;
    int m_windowNumber = 0;
};
