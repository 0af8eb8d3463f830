#include "app/CommandIcons.h"

#include "app/CommandTable.h"

#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

namespace {

// A tile with the command's letters, drawn at a few sizes so it stays sharp.
QIcon GlyphIcon(const QString& letters) {
    QIcon icon;
    for (int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(0.5, 0.5, size - 1.0, size - 1.0);
        painter.setPen(QPen(QColor(0x1d, 0x3b, 0x59), size / 16.0));
        painter.setBrush(QColor(0xe4, 0xec, 0xf5));
        painter.drawRoundedRect(tile, size / 6.0, size / 6.0);
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(letters.size() > 1 ? size * 7 / 16 : size * 10 / 16);
        painter.setFont(font);
        painter.setPen(QColor(0x1d, 0x3b, 0x59));
        painter.drawText(tile, Qt::AlignCenter, letters);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

namespace CommandIcons {

QIcon ForCommand(const CommandRow& row) {
    // A desktop without an icon theme of its own (a bare X server, a window manager alone)
    // still finds the common icons.
    static const bool fallback = [] {
        if (!QIcon::themeName().isEmpty() && QIcon::themeName() != "hicolor")
            return true;
        QStringList paths = QIcon::themeSearchPaths();
        paths += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, "icons",
                                           QStandardPaths::LocateDirectory);
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName("Adwaita");
        return true;
    }();
    (void)fallback;
    if (row.icon) {
        QIcon themed = QIcon::fromTheme(row.icon);
        if (!themed.isNull())
            return themed;
    }
    return row.glyph ? GlyphIcon(QString::fromUtf8(row.glyph)) : QIcon();
}

} // namespace CommandIcons
