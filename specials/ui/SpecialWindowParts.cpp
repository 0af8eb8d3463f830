#include "specials/ui/SpecialWindowParts.h"

#include "specials/DataSpecialDlg.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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

QPushButton* MakeSpecialDoneButton(QDialog& dialog, CSpecialDlg& model) {
    auto* done = new QPushButton("Done", &dialog);
    done->setObjectName("1");
    done->setDefault(true);
    QObject::connect(done, &QPushButton::clicked, &dialog, [&dialog, &model] {
        if (model.OnOK())
            dialog.accept();
    });
    return done;
}

void AddSpecialFileButtons(QBoxLayout& row, QWidget& parent, CDataSpecialDlg& model,
                           std::function<void()> reloaded) {
    if (!model.ShowsFileButtons())
        return;
    struct Button {
        const char* text;
        const char* id;
        void (CDataSpecialDlg::*action)();
    };
    for (const Button& b : {Button{"Read Device", "35001", &CDataSpecialDlg::OnReadDevice},
                            Button{"Open File", "35002", &CDataSpecialDlg::OnOpenFile}}) {
        auto* button = new QPushButton(b.text, &parent);
        button->setObjectName(b.id);
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, &parent, [&model, b, reloaded] {
            (model.*b.action)();
            reloaded();
        });
        row.addWidget(button);
    }
}
