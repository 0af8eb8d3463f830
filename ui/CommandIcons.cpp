#include "ui/CommandIcons.h"

#include "ui/CommandIconEngine.h"
#include "ui/CommandTable.h"

#include <QStandardPaths>

namespace CommandIcons {

QIcon OwnPicture(const CommandRow& row) {
    if (!row.picture || !CCommandIconEngine::Exists(row.picture))
        return QIcon();
    return QIcon(new CCommandIconEngine(row.picture));
}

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
        // The theme answers a name it lacks with a shorter one ("go-down" for
        // "go-down-search"), which means something else: only the name itself will do.
        QIcon themed = QIcon::fromTheme(row.icon);
        if (!themed.isNull() && themed.name() == QLatin1String(row.icon))
            return themed;
    }
    return OwnPicture(row);
}

} // namespace CommandIcons
