#pragma once
// The open windows at the foot of the Window menu: the first nine numbered in the order they
// were opened, the active one checked, and "More Windows..." past nine, which lists them all;
// and Ctrl+F6 and Ctrl+Shift+F6, which move to the next and the previous window. Its actions
// are made once and live as long as the main window: an entry may be the one whose command
// runs when the list changes under it.

#include <QObject>

#include <array>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QWidget;

class CWindowMenu : public QObject {
    Q_OBJECT
public:
    static constexpr int kListed = 9;

    // The keys are the frame's, which the workspace belongs to.
    CWindowMenu(QMdiArea& workspace, QWidget& frame);

    // The list goes at the end of the menu, below a separator; every Window menu shows the
    // same entries.
    void AttachTo(QMenu& menu);
    // The entries as the windows are now.
    void Refresh();
    // The text of a window in the list, numbered from 1 ("&1 name"); the number's "&" is the
    // only access key, a "&" of the name shows as it is.
    static QString EntryText(int number, const QString& title);
    // A window's title as the list shows it: modified windows marked.
    static QString ShownTitle(const QMdiSubWindow& window);

    QAction* MoreWindows() const { return m_more; }
    QAction* NextWindow() const { return m_next; }
    QAction* PreviousWindow() const { return m_previous; }

private:
    void Activate(QMdiSubWindow* window);
    void ChooseFromAll();

    QMdiArea& m_workspace;
    QWidget& m_frame;
    QAction* m_separator = nullptr;
    std::array<QAction*, kListed> m_entries{};
    QAction* m_more = nullptr;
    QAction* m_next = nullptr;
    QAction* m_previous = nullptr;
};
