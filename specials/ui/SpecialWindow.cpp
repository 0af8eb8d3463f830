#include "specials/ui/SpecialWindow.h"

#include "specials/SpecialDlg.h"
#include "specials/SwitchSpecialDlg.h"
#include "specials/ui/SpecialWindowParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QString Id(int id) { return QString::number(id); }

QString HelpText(const std::string& text) {
    QString help = QString::fromStdString(text);
    help.replace("\r\n", "\n");
    return help.trimmed();
}

} // namespace

CSpecialWindow::CSpecialWindow(CSpecialDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName(QString("special%1").arg(model.Idd()));
    setWindowTitle(QString::fromStdString(model.Caption()));

    auto* icon = new QLabel(this);
    icon->setObjectName("133");
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);
    auto* help = new QLabel(HelpText(model.HelpText()), this);
    help->setObjectName("1086");
    help->setWordWrap(true);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(help, 1);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    auto* manual = new QLabel("<b>Manual</b>", this);
    manual->setObjectName("1135");
    auto* autoHeader = new QLabel("<b>Auto</b>", this);
    autoHeader->setObjectName("1474");
    grid->addWidget(manual, 0, 2, Qt::AlignHCenter);
    grid->addWidget(autoHeader, 0, 3, Qt::AlignHCenter);
    manual->setVisible(model.ShowsManualGroup());
    autoHeader->setVisible(model.ShowsAutoGroup());
    int line = 1;
    for (int row = 1; row <= CSpecialDlg::kRows; ++row) {
        const SpecialRow& r = model.Row(row);
        if (!r.visible)
            continue;
        auto* label = new QLabel(QString::fromStdString(r.label), this);
        label->setObjectName(QString("label%1").arg(row));
        grid->addWidget(label, line, 0);
        if (!r.note.empty()) {
            auto* note = new QLabel(QString::fromStdString(r.note), this);
            note->setObjectName(QString("note%1").arg(row));
            grid->addWidget(note, line, 1);
        }
        auto* prog = new QPushButton("Prog", this);
        prog->setObjectName(Id(r.progId));
        prog->setAutoDefault(false);
        prog->setVisible(r.progVisible);
        prog->setEnabled(r.progEnabled);
        prog->setToolTip(QString::fromStdString(r.progTip));
        connect(prog, &QPushButton::clicked, this, [this, row] { m_model.OnProg(row); });
        grid->addWidget(prog, line, 2);
        // Rows without a Prog button keep the height of those with one.
        grid->setRowMinimumHeight(line, prog->sizeHint().height());
        auto* box = new QCheckBox(this);
        box->setObjectName(Id(r.autoId));
        box->setVisible(r.autoVisible);
        box->setEnabled(r.autoEnabled);
        box->setChecked(r.autoChecked);
        box->setToolTip(QString::fromStdString(r.autoTip));
        connect(box, &QCheckBox::clicked, this, [this, row](bool checked) {
            m_model.Row(row).autoChecked = checked;
            m_model.OnAuto(row);
            Refresh();
        });
        grid->addWidget(box, line, 3, Qt::AlignHCenter);
        m_autos[row - 1] = box;
        ++line;
    }
    grid->setColumnStretch(0, 1);

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addSpacing(6);
    page->addLayout(grid);

    if (auto* switches = dynamic_cast<CSwitchSpecialDlg*>(&model);
        switches && !switches->Choices().empty()) {
        auto* group = new QGroupBox("RAM Access Size", this);
        group->setObjectName("choices");
        auto* column = new QVBoxLayout(group);
        int i = 0;
        for (const SwitchChoice& choice : switches->Choices()) {
            auto* radio = new QRadioButton(choice.label, group);
            radio->setObjectName(Id(choice.id));
            connect(radio, &QRadioButton::clicked, this, [this, switches, i] {
                switches->OnChoice(i);
                Refresh();
            });
            column->addWidget(radio);
            m_choices.append(radio);
            ++i;
        }
        page->addWidget(group);
    }

    auto* done = new QPushButton("Done", this);
    done->setObjectName("1");
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, [this] {
        if (m_model.OnOK())
            accept();
    });
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(done);
    page->addSpacing(6);
    page->addLayout(bottom);
    page->setSizeConstraint(QLayout::SetFixedSize);
    help->setMinimumWidth(qMax(320, grid->sizeHint().width() - iconSize));
    Refresh();
}

void CSpecialWindow::Refresh() {
    for (int row = 1; row <= CSpecialDlg::kRows; ++row) {
        if (QCheckBox* box = m_autos[row - 1]) {
            box->setChecked(m_model.Row(row).autoChecked);
            box->setToolTip(QString::fromStdString(m_model.Row(row).autoTip));
        }
    }
    if (auto* switches = dynamic_cast<CSwitchSpecialDlg*>(&m_model)) {
        for (int i = 0; i < m_choices.size(); ++i) {
            m_choices[i]->setEnabled(switches->ChoicesEnabled());
            m_choices[i]->setChecked(i == switches->ChosenChoice());
        }
    }
}
