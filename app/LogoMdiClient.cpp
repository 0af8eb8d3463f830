#include "app/LogoMdiClient.h"

#include "ui/SvgPicture.h"

#include <QMdiSubWindow>
#include <QPainter>

#include <cmath>

namespace {
constexpr int kLogoSize = 160;
}

CLogoMdiClient::CLogoMdiClient(QWidget* parent) : QMdiArea(parent) {
    setObjectName("workspace");
    setBackground(palette().brush(QPalette::Button));
    CSvgPicture::RegisterPictures();
    m_logo.load(QString(":/pictures/result-idle.svg"));
}

void CLogoMdiClient::paintEvent(QPaintEvent* event) {
    QMdiArea::paintEvent(event);
    if (!m_logo.isValid())
        return;
    // Centred, cut evenly when the workspace is smaller than the picture.
    QPainter painter(viewport());
    const QRectF area((viewport()->width() - kLogoSize) / 2, (viewport()->height() - kLogoSize) / 2,
                      kLogoSize, kLogoSize);
    painter.setOpacity(0.35);
    m_logo.render(&painter, area);
}

std::vector<QRect> CLogoMdiClient::TileCells(int count, const QRect& area) {
    std::vector<QRect> cells;
    if (count <= 0)
        return cells;
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + columns - 1) / columns;
    // Edges by proportion, so that rounding leaves neither gaps nor overlaps.
    auto edge = [](int start, int length, int i, int parts) {
        return start + static_cast<int>(static_cast<long long>(length) * i / parts);
    };
    int placed = 0;
    for (int row = 0; row < rows; ++row) {
        // The rows below take the windows left over, one more each where they do not share
        // out evenly.
        const int inRow = (count - placed) / (rows - row);
        const int top = edge(area.top(), area.height(), row, rows);
        const int bottom = edge(area.top(), area.height(), row + 1, rows);
        for (int column = 0; column < inRow; ++column) {
            const int left = edge(area.left(), area.width(), column, inRow);
            const int right = edge(area.left(), area.width(), column + 1, inRow);
            cells.emplace_back(left, top, right - left, bottom - top);
        }
        placed += inRow;
    }
    return cells;
}

void CLogoMdiClient::Tile() {
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : subWindowList())
        if (!window->isMinimized() && !window->isHidden())
            windows.push_back(window);
    const std::vector<QRect> cells =
        TileCells(static_cast<int>(windows.size()), viewport()->rect());
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(cells[i]);
    }
}
