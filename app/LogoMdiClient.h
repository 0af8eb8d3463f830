#pragma once
// The main window's workspace: the document windows, and with none of them a picture in the
// middle of an empty, calm background.

#include <QMdiArea>
#include <QSvgRenderer>
#include <vector>

class QMdiSubWindow;

class CLogoMdiClient : public QMdiArea {
    Q_OBJECT
public:
    explicit CLogoMdiClient(QWidget* parent = nullptr);

    // Window > Tile: the windows that are not minimised share the visible workspace in the
    // order they were opened, in no more columns than leave each a whole row of its view. When they
    // cannot all show a whole row there, they are laid out below one another past the visible part,
    // which scrolls.
    void Tile();
    // Window > Cascade: the windows one over the other, the active one on top, each a title
    // bar lower and to the right, each as large as the workspace leaves and never smaller than
    // a whole row.
    void Cascade();
    // The cells of a tiling of the area for that many windows in at most maxColumns columns:
    // rows of nearly equal height, each split evenly, together covering the area exactly once.
    static std::vector<QRect> TileCells(int count, const QRect& area, int maxColumns = 0);
    // The smallest a window may be made by Cascade and Tile: a whole row of its view.
    static QSize WholeRowSize(const QMdiSubWindow& window);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The windows Cascade and Tile arrange, in that order; maximised ones come back to their
    // normal state first, and the workspace scrolls back to its top left.
    std::vector<QMdiSubWindow*> Arranged(QMdiArea::WindowOrder order);
    static QSize LargestWholeRow(const std::vector<QMdiSubWindow*>& windows);

    QSvgRenderer m_logo;
};
