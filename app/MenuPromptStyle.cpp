/*
 * Changes one style hint and leaves the others to the base style.
 */
#include "app/MenuPromptStyle.h"

#include <QCoreApplication>

CMenuPromptStyle* CMenuPromptStyle::Instance() {
    static CMenuPromptStyle* style = [] {
        auto* made = new CMenuPromptStyle;
        // The application deletes the style as its child, so the first call must come after the
        // application object exists.
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return style;
}

int CMenuPromptStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const {
    if (hint == SH_Menu_AllowActiveAndDisabled)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
