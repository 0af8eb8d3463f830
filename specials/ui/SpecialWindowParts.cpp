#include "specials/ui/SpecialWindowParts.h"

#include "platform/UiServices.h"
#include "specials/DataSpecialDlg.h"
#include "ui/DialogParts.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// F1 anywhere in the dialog opens the device's note, as the dialogs' texts say.
class CHelpKey : public QObject {
public:
    CHelpKey(CSpecialDlg& model, QObject* parent) : QObject(parent), m_model(model) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            HandleSpecialHelpKey(m_model, *static_cast<QKeyEvent*>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    CSpecialDlg& m_model;
};

// The help static over the dialog while the pointer is on the icon, beside it and as wide as
// the dialog leaves room for; nothing moves underneath.
class CPointedHelp : public QObject {
public:
    CPointedHelp(QWidget& icon, QLabel& help) : QObject(&icon), m_icon(icon), m_help(help) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Enter)
            Show();
        else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide)
            m_help.hide();
        return QObject::eventFilter(watched, event);
    }

private:
    void Show() {
        QWidget* dialog = m_help.parentWidget();
        const QPoint at = m_icon.mapTo(dialog, QPoint(m_icon.width() + 6, 0));
        const int width = std::max(dialog->width() - at.x() - 8, 200);
        m_help.setFixedWidth(width);
        m_help.setFixedHeight(m_help.heightForWidth(width));
        m_help.move(at);
        m_help.raise();
        m_help.show();
    }

    QWidget& m_icon;
    QLabel& m_help;
};

QLabel* MakeSpecialIcon(QWidget* parent, const char* iconName) {
    auto* icon = new QLabel(parent);
    icon->setObjectName(iconName);
    const int iconSize =
        parent->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, parent);
    icon->setPixmap(
        parent->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);
    return icon;
}

} // namespace

QString SpecialControlName(int id) { return QString::number(id); }

QString SpecialHelpText(const std::string& text) {
    QString help = QString::fromStdString(text);
    help.replace("\r\n", "\n");
    return help.trimmed();
}

QHBoxLayout* MakeSpecialHelpRow(QWidget* parent, const std::string& text, const char* iconName,
                                QLabel** help) {
    QLabel* icon = MakeSpecialIcon(parent, iconName);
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

QHBoxLayout* MakeSpecialPointedHelpRow(QWidget* parent, const std::string& text,
                                       const char* iconName) {
    QLabel* icon = MakeSpecialIcon(parent, iconName);
    auto* hint = new QLabel("Point at icon for help", parent);
    hint->setObjectName("pointAtIcon");
    auto* help = new QLabel(SpecialHelpText(text), parent);
    help->setObjectName("1086");
    help->setWordWrap(true);
    help->setFrameShape(QFrame::Box);
    help->setMargin(6);
    help->setAutoFillBackground(true);
    help->setBackgroundRole(QPalette::ToolTipBase);
    help->setForegroundRole(QPalette::ToolTipText);
    help->hide();
    icon->installEventFilter(new CPointedHelp(*icon, *help));
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(hint, 1);
    return row;
}

void InstallSpecialHelpKey(QDialog& dialog, CSpecialDlg& model) {
    dialog.installEventFilter(new CHelpKey(model, &dialog));
}

bool HandleSpecialHelpKey(CSpecialDlg& model, const QKeyEvent& event) {
    if (event.key() != Qt::Key_F1 || !model.HasHelp())
        return false;
    model.OnHelp();
    return true;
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
        int id;
        void (CDataSpecialDlg::*action)();
    };
    for (const Button& b :
         {Button{"Read Device", model.ReadDeviceId(), &CDataSpecialDlg::OnReadDevice},
          Button{"Open File", 35002, &CDataSpecialDlg::OnOpenFile}}) {
        auto* button = new QPushButton(b.text, &parent);
        button->setObjectName(SpecialControlName(b.id));
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, &parent, [&model, b, reloaded] {
            (model.*b.action)();
            reloaded();
        });
        row.addWidget(button);
    }
}

QGroupBox* MakeSpecialRowsGroup(QWidget& parent, CSpecialDlg& model, std::function<void()> changed,
                                QPushButton* progs[5], QCheckBox* autos[5],
                                const std::function<QWidget*(int row)>& fields) {
    auto* group = new QGroupBox("Functions", &parent);
    auto* grid = new QGridLayout(group);
    const int progColumn = fields ? 2 : 1;
    auto* manual = new QLabel("<b>Manual</b>", group);
    manual->setObjectName("1135");
    manual->setVisible(model.ShowsManualGroup());
    grid->addWidget(manual, 0, progColumn, Qt::AlignHCenter);
    auto* autoHeader = new QLabel("<b>Auto</b>", group);
    autoHeader->setObjectName("1474");
    autoHeader->setVisible(model.ShowsAutoGroup());
    grid->addWidget(autoHeader, 0, progColumn + 1, Qt::AlignHCenter);
    int line = 1;
    for (int row = 1; row <= CSpecialDlg::kRows; ++row) {
        progs[row - 1] = nullptr;
        autos[row - 1] = nullptr;
        const SpecialRow& r = model.Row(row);
        if (!r.visible)
            continue;
        auto* label = new QLabel(QString::fromStdString(r.label), group);
        label->setObjectName(QString("label%1").arg(row));
        grid->addWidget(label, line, 0);
        if (QWidget* extra = fields ? fields(row) : nullptr)
            grid->addWidget(extra, line, 1);
        auto* prog = new QPushButton("Prog", group);
        prog->setObjectName(SpecialControlName(r.progId ? r.progId : kSpecialRowIds[row - 1].prog));
        prog->setAutoDefault(false);
        prog->setVisible(r.progVisible);
        prog->setToolTip(QString::fromStdString(r.progTip));
        QObject::connect(prog, &QPushButton::clicked, group, [&model, row, changed] {
            model.OnProg(row);
            changed();
        });
        grid->addWidget(prog, line, progColumn);
        auto* box = new QCheckBox(group);
        box->setObjectName(
            SpecialControlName(r.autoId ? r.autoId : kSpecialRowIds[row - 1].autoBox));
        box->setVisible(r.autoVisible);
        box->setToolTip(QString::fromStdString(r.autoTip));
        QObject::connect(box, &QCheckBox::clicked, group, [&model, row, changed](bool checked) {
            model.Row(row).autoChecked = checked;
            model.OnAuto(row);
            changed();
        });
        grid->addWidget(box, line, progColumn + 1, Qt::AlignHCenter);
        progs[row - 1] = prog;
        autos[row - 1] = box;
        ++line;
    }
    grid->setRowStretch(line, 1);
    // Extra width goes before the buttons, which stay under their headings.
    grid->setColumnStretch(fields ? 1 : 0, 1);
    return group;
}

void RefreshSpecialRows(CSpecialDlg& model, QPushButton* const progs[5],
                        QCheckBox* const autos[5]) {
    for (int row = 1; row <= CSpecialDlg::kRows; ++row) {
        if (progs[row - 1])
            progs[row - 1]->setEnabled(model.Row(row).progEnabled);
        if (autos[row - 1]) {
            autos[row - 1]->setChecked(model.Row(row).autoChecked);
            autos[row - 1]->setEnabled(model.Row(row).autoEnabled);
        }
    }
}

QHBoxLayout* MakeSpecialEditRow(QDialog& dialog, CDataSpecialDlg& model, QCheckBox** edit,
                                std::function<void()> changed, std::function<void()> reloaded) {
    auto* box = new QCheckBox(QString::fromStdString(model.EditText()), &dialog);
    box->setObjectName("1359");
    QObject::connect(box, &QCheckBox::clicked, &dialog, [&model, changed](bool on) {
        model.OnEnableEdit(on);
        changed();
    });
    auto* row = new QHBoxLayout;
    row->addWidget(box);
    AddSpecialFileButtons(*row, dialog, model, std::move(reloaded));
    row->addStretch(1);
    row->addWidget(MakeSpecialDoneButton(dialog, model));
    if (edit)
        *edit = box;
    return row;
}

QLineEdit* MakeSpecialByteEdit(QWidget& parent, int id) {
    auto* edit = new QLineEdit(&parent);
    edit->setObjectName(SpecialControlName(id));
    edit->setMaxLength(2);
    edit->setMaximumWidth(parent.fontMetrics().horizontalAdvance("WWWW"));
    DialogParts::MakeUpperCase(edit);
    return edit;
}

void FollowSpecialBox(QLineEdit* edit, std::function<bool(const std::string&)> edited,
                      std::function<std::string()> shown, std::function<void()> after) {
    // A byte edit has its validator already.
    if (!edit->validator())
        DialogParts::MakeUpperCase(edit);
    // The text before each keystroke: the edit tells of a change only after the keystroke
    // was handed on.
    auto before = std::make_shared<QString>(edit->text());
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [edit, before] { *before = edit->text(); });
    QObject::connect(edit, &QLineEdit::textEdited, edit, [=](const QString& text) {
        const std::string was = shown();
        if (!text.isEmpty() && !edited(text.toUpper().toStdString())) {
            // A value the model put in the text's place (the limit, say) shows; otherwise the
            // keystroke is taken back.
            if (const std::string now = shown(); now != was) {
                edit->setText(QString::fromStdString(now));
            } else {
                const int cursor =
                    edit->cursorPosition() - static_cast<int>(text.size() - before->size());
                const QString back = *before;
                edit->setText(back);
                edit->setCursorPosition(std::clamp(cursor, 0, static_cast<int>(back.size())));
            }
            MessageBeep(BeepKind::Asterisk);
        }
        if (after)
            after();
    });
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [=] {
        if (edit->text().isEmpty())
            edit->setText(QString::fromStdString(shown()));
    });
}

void LayOutSpecialDataPage(QDialog& dialog, CDataSpecialDlg& model, const SpecialDataPage& page,
                           QPushButton* progs[5], QCheckBox* autos[5], QCheckBox** edit) {
    QLabel* help = nullptr;
    QHBoxLayout* top = MakeSpecialHelpRow(&dialog, model.HelpText(), "133", &help);
    auto* middle = new QHBoxLayout;
    const std::function<void(bool)> refresh = page.refresh;
    middle->addWidget(MakeSpecialRowsGroup(
                          dialog, model, [refresh] { refresh(false); }, progs, autos),
                      0, Qt::AlignTop);
    middle->addWidget(page.data, 1);
    QHBoxLayout* bottom = MakeSpecialEditRow(
        dialog, model, edit, [refresh, refills = page.editRefills] { refresh(refills); },
        [refresh] { refresh(true); });
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(top);
    layout->addLayout(middle);
    if (page.below)
        layout->addWidget(page.below);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    help->setMinimumWidth(420);
}
