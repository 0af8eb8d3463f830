#pragma once
// The main window's workspace: the document windows, and with none of them a picture in the
// middle of an empty, calm background.

#include <QMdiArea>
#include <QSvgRenderer>
#include <vector>

class CLogoMdiClient : public QMdiArea {
    Q_OBJECT
public:
    explicit CLogoMdiClient(QWidget* parent = nullptr);

    // Window > Tile: the windows that are not minimised share the visible workspace, never
    // more, whatever their own size.
    void Tile();
    // The cells of a tiling of the area for that many windows: rows of nearly equal height,
    // each split evenly, together covering the area exactly once.
    static std::vector<QRect> TileCells(int count, const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer m_logo;
};
