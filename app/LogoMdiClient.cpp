#include "app/LogoMdiClient.h"

#include "app/ChildFrameObj.h"
#include "app/ChildFrameRprt.h"
#include "ui/SvgPicture.h"

#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kLogoSize = 160;
// The least a cascaded window stands below the one before, whatever the style's title bar.
constexpr int kLeastStep = 8;
} // namespace

CLogoMdiClient::CLogoMdiClient(QWidget* parent) : QMdiArea(parent) {
    setObjectName("workspace");
    setBackground(palette().brush(QPalette::Button));
    // Windows laid out past the visible part (Tile with many windows) can be scrolled to.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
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

std::vector<QRect> CLogoMdiClient::TileCells(int count, const QRect& area, int maxColumns) {
    std::vector<QRect> cells;
    if (count <= 0)
        return cells;
    int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    if (maxColumns > 0)
        columns = std::min(columns, maxColumns);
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

QSize CLogoMdiClient::WholeRowSize(const QMdiSubWindow& window) {
    if (const auto* object = qobject_cast<const CChildFrameObj*>(&window))
        return object->WholeRowSize();
    if (const auto* report = qobject_cast<const CChildFrameRprt*>(&window))
        return report->WholeRowSize();
    return window.minimumSizeHint();
}

std::vector<QMdiSubWindow*> CLogoMdiClient::Arranged(QMdiArea::WindowOrder order) {
    // The arrangement starts at the top left of the workspace, not of the part scrolled to.
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : subWindowList(order))
        if (!window->isMinimized() && !window->isHidden()) {
            if (window->isMaximized())
                window->showNormal();
            windows.push_back(window);
        }
    return windows;
}

QSize CLogoMdiClient::LargestWholeRow(const std::vector<QMdiSubWindow*>& windows) {
    QSize need(1, 1);
    for (QMdiSubWindow* window : windows)
        need = need.expandedTo(WholeRowSize(*window));
    return need;
}

void CLogoMdiClient::Tile() {
    const std::vector<QMdiSubWindow*> windows = Arranged(QMdiArea::CreationOrder);
    if (windows.empty())
        return;
    const int count = static_cast<int>(windows.size());
    const QSize need = LargestWholeRow(windows);
    QRect area = viewport()->rect();
    const int squarest = static_cast<int>(std::ceil(std::sqrt(count)));
    auto columnsIn = [&](int width) {
        return std::max(1, std::min(width / need.width(), squarest));
    };
    int columns = columnsIn(area.width());
    const int rows = (count + columns - 1) / columns;
    // Rows too low for a whole line of each window reach past the visible part, which then
    // has its scroll bar; the columns are counted again in the width the bar leaves.
    if (rows * need.height() > area.height()) {
        if (!verticalScrollBar()->isVisible())
            area.setWidth(area.width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        columns = columnsIn(area.width());
        area.setHeight(((count + columns - 1) / columns) * need.height());
    }
    area.setWidth(std::max(area.width(), need.width()));
    const std::vector<QRect> cells = TileCells(count, area, columns);
    for (int i = 0; i < count; ++i)
        windows[i]->setGeometry(cells[i]);
}

void CLogoMdiClient::Cascade() {
    const std::vector<QMdiSubWindow*> windows = Arranged(QMdiArea::StackingOrder);
    if (windows.empty())
        return;
    const int count = static_cast<int>(windows.size());
    const QSize need = LargestWholeRow(windows);
    const QRect area = viewport()->rect();
    const int step = std::max(
        kLeastStep, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front()));
    // Each window a title bar lower than the one before, as many in a run as leave the last
    // one a whole row high; the next run starts at the top again.
    const int perRun = std::clamp((area.height() - need.height()) / step + 1, 1, count);
    // Each a step to the right as far as the width leaves room, closer on a narrow workspace,
    // so that the last one still ends within it.
    const int across =
        count > 1 ? std::clamp((area.width() - need.width()) / (count - 1), 0, step) : 0;
    const QSize size(std::max(need.width(), area.width() - (count - 1) * across),
                     std::max(need.height(), area.height() - (perRun - 1) * step));
    for (int i = 0; i < count; ++i) {
        windows[i]->setGeometry(QRect(QPoint(i * across, (i % perRun) * step), size));
        windows[i]->raise();
    }
}
