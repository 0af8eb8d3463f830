#include "specials/ui/WordSpecialWindow.h"

#include "platform/UiServices.h"
#include "specials/WordSpecialDlg.h"
#include "specials/ui/SpecialWindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

CWordSpecialWindow::CWordSpecialWindow(CWordSpecialDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName(QString("special%1").arg(model.Idd()));
    setWindowTitle(QString::fromStdString(model.Caption()));

    QLabel* help = nullptr;
    QHBoxLayout* top = model.HelpOnPointing()
                           ? MakeSpecialPointedHelpRow(this, model.HelpText(), "1501")
                           : MakeSpecialHelpRow(this, model.HelpText(), "1501", &help);

    auto* middle = new QHBoxLayout;
    middle->addWidget(MakeRows(), 0, Qt::AlignTop);
    middle->addWidget(MakeSettings(), 1);

    QHBoxLayout* bottom = MakeSpecialEditRow(
        *this, m_model, &m_edit, [this] { Refresh(); }, [this] { Refresh(true); });

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addLayout(middle);
    page->addLayout(bottom);
    page->setSizeConstraint(QLayout::SetFixedSize);
    if (help)
        help->setMinimumWidth(420);
    Refresh(true);
}

QWidget* CWordSpecialWindow::MakeRows() {
    return MakeSpecialRowsGroup(
        *this, m_model, [this] { Refresh(); }, m_progs, m_autos);
}

QWidget* CWordSpecialWindow::MakeSettings() {
    auto* group = new QGroupBox("Settings", this);
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const SpecialList& l : m_model.Lists()) {
        auto* list = new QComboBox(group);
        list->setObjectName(SpecialControlName(l.id));
        for (const std::string& item : l.items)
            list->addItem(QString::fromStdString(item));
        list->setMinimumContentsLength(14);
        const int id = l.id;
        connect(list, &QComboBox::activated, this, [this, id](int item) {
            m_model.OnList(id, item);
            Refresh();
        });
        form->addRow(QString::fromStdString(l.label), list);
        m_lists[l.id] = list;
    }
    for (const SpecialCheck& c : m_model.Checks()) {
        auto* box = new QCheckBox(QString::fromStdString(c.label), group);
        box->setObjectName(SpecialControlName(c.id));
        const int id = c.id;
        connect(box, &QCheckBox::clicked, this, [this, id](bool on) {
            m_model.OnCheck(id, on);
            Refresh();
        });
        form->addRow(box);
        m_checks[c.id] = box;
    }
    if (m_model.UserIdDigits() > 0) {
        m_userId = new QLineEdit(group);
        m_userId->setObjectName("1097");
        m_userId->setMaxLength(m_model.UserIdDigits());
        m_userId->setMaximumWidth(fontMetrics().horizontalAdvance("WWWWWW"));
        FollowSpecialBox(
            m_userId, [this](const std::string& text) { return m_model.OnUserIdEdited(text); },
            [this] { return m_model.UserIdText(); }, [this] { Refresh(); });
        form->addRow("User ID:", m_userId);
    }
    if (!m_model.WordLabel().empty()) {
        m_word = new QLabel(group);
        m_word->setObjectName("1096");
        form->addRow(QString::fromStdString(m_model.WordLabel()), m_word);
    }
    return group;
}

void CWordSpecialWindow::Refresh(bool withId) {
    const bool on = m_model.FieldsEnabled();
    for (auto& [id, list] : m_lists) {
        const QSignalBlocker block(list);
        list->setCurrentIndex(m_model.ListSelection(id));
        list->setEnabled(on);
    }
    for (auto& [id, box] : m_checks) {
        box->setChecked(m_model.CheckState(id));
        box->setEnabled(on);
    }
    // The ID is written only from what was read: the user's typing stands as typed.
    if (m_userId) {
        if (withId)
            m_userId->setText(QString::fromStdString(m_model.UserIdText()));
        m_userId->setEnabled(on);
    }
    if (m_word)
        m_word->setText(QString::fromStdString(m_model.WordText()));
    m_edit->setEnabled(m_model.EditEnabled());
    m_edit->setChecked(m_model.EditChecked());
    RefreshSpecialRows(m_model, m_progs, m_autos);
}

int RunWordSpecialWindow(CSpecialDlg& dialog, QWidget* parent) {
    return RunSpecialWindowOf<CWordSpecialWindow, CWordSpecialDlg>(dialog, parent);
}
