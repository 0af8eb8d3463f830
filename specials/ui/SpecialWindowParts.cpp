#include "specials/ui/SpecialWindowParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

QString SpecialControlName(int id) { return QString::number(id); }

QString SpecialHelpText(const std::string& text) {
    QString help = QString::fromStdString(text);
    help.replace("\r\n", "\n");
    return help.trimmed();
}

QHBoxLayout* MakeSpecialHelpRow(QWidget* parent, const std::string& text, const char* iconName,
                                QLabel** help) {
    auto* icon = new QLabel(parent);
    icon->setObjectName(iconName);
    const int iconSize =
        parent->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, parent);
    icon->setPixmap(
        parent->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);
    auto* label = new QLabel(SpecialHelpText(text), parent);
    label->setObjectName("1086");
    label->setWordWrap(true);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(label, 1);
    if (help)
        *help = label;
    return row;
}
