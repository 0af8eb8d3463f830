#pragma once
// Keeps the main window's two toolbars on one row while the window is wide enough for both,
// and starts the second on a row of its own when it is not, so that no button is lost off the
// right edge. A toolbar still too long for the window folds its last buttons into its
// extension menu (the chevron at its end).

#include <QObject>

class QMainWindow;
class QToolBar;

class CToolbarRows : public QObject {
public:
    // first is docked before second in the top area; the object lives as long as the window.
    CToolbarRows(QMainWindow& window, QToolBar& first, QToolBar& second);

    // Puts the second toolbar on the first one's row or below it, by the window's width.
    void Reflow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow& m_window;
    QToolBar& m_first;
    QToolBar& m_second;
    // Whether the break before the second toolbar is ours, not one the user dragged in.
    bool m_ourBreak = false;
};
