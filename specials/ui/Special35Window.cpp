#include "specials/ui/Special35Window.h"

#include "platform/UiServices.h"
#include "specials/Special35Dlg.h"
#include "specials/ui/SpecialWindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

bool IsHeading(int id) {
    return std::find(std::begin(kPic18HeadingIds), std::end(kPic18HeadingIds), id) !=
           std::end(kPic18HeadingIds);
}

bool IsSettingLabel(int id) {
    for (const Pic18Setting& s : Pic18Settings())
        if (s.labelId == id)
            return true;
    return false;
}

QString HeadingText(int id) {
    switch (id) {
    case 1494: return "Code Protect";
    case 1495: return "Write Protect";
    default: return "Table Read Protect";
    }
}

} // namespace

CSpecial35Window::CSpecial35Window(CSpecial35Dlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("special207");
    setWindowTitle("Special Functions");

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("1540");
    MakePages();

    auto* body = new QHBoxLayout;
    body->addWidget(MakeSide(), 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->addWidget(m_tabs, 1);
    m_bytes = new QLabel(this);
    m_bytes->setObjectName("1176");
    m_bytes->setFrameShape(QFrame::StyledPanel);
    m_bytes->setFrameShadow(QFrame::Sunken);
    m_bytes->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_bytes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    right->addWidget(m_bytes);
    body->addLayout(right, 1);

    QLabel* help = nullptr;
    QHBoxLayout* helpRow = MakeSpecialHelpRow(this, model.HelpText(), "133", &help);
    QPushButton* done = MakeSpecialDoneButton(*this, m_model);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(helpRow, 1);
    bottom->addWidget(done, 0, Qt::AlignBottom);

    auto* page = new QVBoxLayout(this);
    page->addLayout(body, 1);
    page->addLayout(bottom);
    page->setSizeConstraint(QLayout::SetFixedSize);
    Refresh(true);
}

QWidget* CSpecial35Window::MakeSide() {
    auto* side = new QWidget(this);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    AddSpecialFileButtons(*buttons, *side, m_model, [this] { Refresh(true); });
    column->addLayout(buttons);
    m_edit = new QCheckBox(QString::fromStdString(m_model.EditText()), side);
    m_edit->setObjectName("1359");
    connect(m_edit, &QCheckBox::clicked, this, [this](bool on) {
        m_model.OnEnableEdit(on);
        Refresh();
    });
    column->addWidget(m_edit);

    auto* autoGroup = new QGroupBox("Auto", side);
    auto* autos = new QFormLayout(autoGroup);
    static const int labelIds[3] = {0, 1472, 1473};
    for (int row = 1; row <= 3; ++row) {
        const SpecialRow& r = m_model.Row(row);
        if (!r.visible)
            continue;
        auto* box = new QCheckBox(autoGroup);
        box->setObjectName(SpecialControlName(kSpecialRowIds[row - 1].autoBox));
        connect(box, &QCheckBox::clicked, this, [this, row](bool checked) {
            m_model.Row(row).autoChecked = checked;
            m_model.OnAuto(row);
            Refresh();
        });
        auto* label = new QLabel(QString::fromStdString(r.label), autoGroup);
        if (labelIds[row - 1])
            label->setObjectName(SpecialControlName(labelIds[row - 1]));
        autos->addRow(label, box);
        m_autos[row - 1] = box;
    }
    column->addWidget(autoGroup);

    if (m_model.Layout().showUserId) {
        auto* idRow = new QFormLayout;
        m_userId = new QLineEdit(side);
        m_userId->setObjectName("1097");
        m_userId->setMaxLength(8);
        m_userId->setMaximumWidth(fontMetrics().horizontalAdvance("WWWWWWWWWW"));
        FollowSpecialBox(
            m_userId, [this](const std::string& text) { return m_model.OnUserIdEdited(text); },
            [this] { return m_model.Data().UserIdText(); }, [this] { Refresh(); });
        auto* label = new QLabel("User ID", side);
        label->setObjectName("1464");
        idRow->addRow(label, m_userId);
        column->addLayout(idRow);
    }
    column->addStretch(1);
    return side;
}

void CSpecial35Window::MakePages() {
    const Pic18Layout& layout = m_model.Layout();
    const int variant = m_model.Data().Variant();
    for (int p = 0; p < layout.pageCount; ++p) {
        auto* page = new QWidget(m_tabs);
        page->setObjectName(QString("page%1").arg(p + 1));
        auto* form = new QFormLayout;
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(24);
        grid->setVerticalSpacing(2);
        // The placements in the order of their rows: settings top down, protection boxes by
        // column and row.
        std::vector<Pic18Placement> placed;
        for (const Pic18Placement& c : layout.placements)
            if (c.page == p)
                placed.push_back(c);
        std::stable_sort(
            placed.begin(), placed.end(),
            [](const Pic18Placement& a, const Pic18Placement& b) { return a.y < b.y; });
        for (const Pic18Placement& c : placed) {
            if (IsSettingLabel(c.id))
                continue; // placed with its list
            if (const Pic18Setting* s = FindPic18Setting(c.id)) {
                auto* list = new QComboBox(page);
                list->setObjectName(SpecialControlName(c.id));
                for (const std::string& item : Pic18Items(c.id, variant))
                    list->addItem(QString::fromStdString(item));
                list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
                const int id = c.id;
                connect(list, &QComboBox::activated, this, [this, id](int item) {
                    m_model.OnSelect(id, item);
                    Refresh();
                });
                auto* label = new QLabel(QString(s->label) + ":", page);
                label->setObjectName(SpecialControlName(s->labelId));
                form->addRow(label, list);
                m_lists[c.id] = list;
                continue;
            }
            const int column = c.x > 200 ? 1 : 0;
            const int row = (c.y - 40) / 9;
            if (IsHeading(c.id)) {
                auto* heading = new QLabel("<b>" + HeadingText(c.id) + "</b>", page);
                heading->setObjectName(SpecialControlName(c.id));
                grid->addWidget(heading, row, column);
                continue;
            }
            auto* box = new QCheckBox(QString::fromStdString(Pic18BoxText(c.id, variant)), page);
            box->setObjectName(SpecialControlName(c.id));
            const int id = c.id;
            connect(box, &QCheckBox::clicked, this, [this, id](bool on) {
                m_model.OnCheck(id, on);
                Refresh();
            });
            grid->addWidget(box, row, column);
            m_boxes[c.id] = box;
        }
        // Rows the arrangement leaves empty keep their height.
        const int boxHeight = QCheckBox("X").sizeHint().height();
        for (int r = 0; r < grid->rowCount(); ++r)
            grid->setRowMinimumHeight(r, boxHeight);
        auto* column = new QVBoxLayout(page);
        column->addLayout(form);
        column->addLayout(grid);
        column->addStretch(1);
        m_tabs->addTab(page, p == 0 ? QString("Configuration") : QString("(cont. %1)").arg(p + 1));
    }
}

void CSpecial35Window::Refresh(bool withId) {
    const bool on = m_model.FieldsEnabled();
    const CPic18Config& data = m_model.Data();
    for (auto& [id, list] : m_lists) {
        const QSignalBlocker block(list);
        list->setCurrentIndex(data.Selection(id));
        list->setEnabled(on);
    }
    for (auto& [id, box] : m_boxes) {
        const QSignalBlocker block(box);
        box->setChecked(data.IsChecked(id));
        box->setEnabled(on);
    }
    if (m_userId) {
        if (withId)
            m_userId->setText(QString::fromStdString(data.UserIdText()));
        m_userId->setEnabled(on);
    }
    m_bytes->setText(QString::fromStdString(data.ConfigBytesText()));
    m_edit->setEnabled(m_model.EditEnabled());
    m_edit->setChecked(m_model.EditChecked());
    for (int row = 1; row <= 3; ++row)
        if (m_autos[row - 1]) {
            m_autos[row - 1]->setChecked(m_model.Row(row).autoChecked);
            m_autos[row - 1]->setEnabled(m_model.Row(row).autoEnabled);
        }
}

int RunSpecial35Window(CSpecialDlg& dialog, QWidget* parent) {
    return RunSpecialWindowOf<CSpecial35Window, CSpecial35Dlg>(dialog, parent);
}
