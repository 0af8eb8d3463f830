#include "specials/ui/SectorLockWindow.h"

#include "platform/UiServices.h"
#include "specials/SectorLockDlg.h"
#include "specials/ui/SpecialWindowParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kFirstSectorBox = 2000;
constexpr int kBlockBoxes[8] = {1128, 1129, 1130, 1131, 1134, 1135, 1136, 1137};

} // namespace

CSectorLockWindow::CSectorLockWindow(CSectorLockDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName(QString("special%1").arg(model.Idd()));
    setWindowTitle(model.Idd() == 159 ? "Special Functions" : "Special Functions - Sector Locking");

    QLabel* help = nullptr;
    QHBoxLayout* top = MakeSpecialHelpRow(this, model.HelpText(), "133", &help);

    QPushButton* done = MakeSpecialDoneButton(*this, m_model);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(done);

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(MakeRows());
    page->addWidget(MakeBoxes());
    page->addLayout(bottom);
    page->setSizeConstraint(QLayout::SetFixedSize);
    help->setMinimumWidth(360);
    Refresh();
}

QWidget* CSectorLockWindow::MakeRows() {
    auto* rows = new QWidget(this);
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel("<b>Manual</b>", rows), 0, 2, Qt::AlignHCenter);
    grid->addWidget(new QLabel("<b>Auto</b>", rows), 0, 3, Qt::AlignHCenter);
    int line = 1;
    for (int row = 1; row <= CSpecialDlg::kRows; ++row) {
        const SpecialRow& r = m_model.Row(row);
        if (!r.visible)
            continue;
        grid->addWidget(new QLabel(QString::fromStdString(r.label), rows), line, 0);
        if (!r.note.empty())
            grid->addWidget(new QLabel(QString::fromStdString(r.note), rows), line, 1);
        QPushButton* progButton = nullptr;
        if (r.progVisible) {
            const std::string& text = m_model.ButtonText(row);
            auto* prog =
                new QPushButton(text.empty() ? "Prog" : QString::fromStdString(text), rows);
            prog->setObjectName(SpecialControlName(r.progId));
            prog->setAutoDefault(false);
            connect(prog, &QPushButton::clicked, this, [this, row] {
                m_model.OnProg(row);
                Refresh();
            });
            grid->addWidget(prog, line, 2);
            progButton = prog;
        }
        auto* box = new QCheckBox(rows);
        box->setObjectName(SpecialControlName(r.autoId));
        connect(box, &QCheckBox::clicked, this, [this, row](bool checked) {
            m_model.Row(row).autoChecked = checked;
            m_model.OnAuto(row);
            Refresh();
        });
        grid->addWidget(box, line, 3, Qt::AlignHCenter);
        m_rows.push_back({row, progButton, box});
        ++line;
    }
    if (m_model.ShowsRead()) {
        auto* read = new QPushButton("Read", rows);
        read->setObjectName("1098");
        read->setAutoDefault(false);
        connect(read, &QPushButton::clicked, this, [this] {
            m_model.OnRead();
            Refresh();
        });
        grid->addWidget(read, line, 2);
    }
    grid->setColumnStretch(1, 1);
    return rows;
}

QWidget* CSectorLockWindow::MakeBoxes() {
    const CSectorLocks& locks = m_model.Locks();
    auto connectBox = [this](QCheckBox* box, int sector) {
        connect(box, &QCheckBox::clicked, this, [this, sector](bool on) {
            m_model.OnBox(sector, on);
            Refresh();
        });
        m_boxes.push_back(box);
    };
    if (locks.Family() == 22) {
        auto* blocks = new QWidget(this);
        auto* grid = new QGridLayout(blocks);
        const auto& labels = m_model.BlockLabels();
        for (int k = 0; k < locks.SectorCount(); ++k) {
            auto* box = new QCheckBox(
                k < static_cast<int>(labels.size()) ? QString::fromStdString(labels[k]) : QString(),
                blocks);
            box->setObjectName(SpecialControlName(kBlockBoxes[k]));
            grid->addWidget(box, k % 4, k / 4);
            connectBox(box, k);
        }
        return blocks;
    }
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("1522");
    for (int p = 0; p < locks.PageCount(); ++p) {
        auto* page = new QWidget(m_tabs);
        auto* grid = new QGridLayout(page);
        grid->setHorizontalSpacing(16);
        for (int i = 0; i < locks.BoxesOnPage(p); ++i) {
            auto* box = new QCheckBox(QString::fromStdString(locks.BoxLabel(p, i)), page);
            box->setObjectName(
                QString("%1/%2").arg(SpecialControlName(kFirstSectorBox + i)).arg(p));
            grid->addWidget(box, i % 10, i / 10);
            connectBox(box, CSectorLocks::kBoxesPerPage * p + i);
        }
        grid->setRowStretch(10, 1);
        m_tabs->addTab(page, QString::fromStdString(locks.TabText(p)));
    }
    return m_tabs;
}

void CSectorLockWindow::Refresh() {
    const CSectorLocks& locks = m_model.Locks();
    for (size_t s = 0; s < m_boxes.size(); ++s) {
        m_boxes[s]->setChecked(locks.IsLocked(static_cast<int>(s)));
        m_boxes[s]->setEnabled(m_model.BoxesEnabled());
    }
    for (const RowControls& c : m_rows) {
        const SpecialRow& r = m_model.Row(c.row);
        if (c.prog)
            c.prog->setEnabled(r.progEnabled);
        c.box->setChecked(r.autoChecked);
    }
}

int RunSectorLockWindow(CSpecialDlg& dialog, QWidget* parent) {
    return RunSpecialWindowOf<CSectorLockWindow, CSectorLockDlg>(dialog, parent);
}
