#include "specials/ui/Special31Window.h"

#include "specials/Special31Dlg.h"
#include "specials/ui/SpecialWindowParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CSpecial31Window::CSpecial31Window(CSpecial31Dlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("special236");
    setWindowTitle(QString::fromStdString(model.Caption()));
    QLabel* help = nullptr;
    QHBoxLayout* top = MakeSpecialHelpRow(this, model.HelpText(), "133", &help);

    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    QGroupBox* rows = MakeSpecialRowsGroup(
        *this, m_model, [this] { Refresh(); }, m_progs, m_autos);
    // The labels take the width the help text gives; the buttons keep theirs.
    if (auto* grid = qobject_cast<QGridLayout*>(rows->layout()))
        grid->setColumnStretch(0, 1);
    page->addWidget(rows);
    if (m_model.ShowsFixFileSize())
        page->addWidget(MakeFixFileSize());
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(MakeSpecialDoneButton(*this, m_model));
    page->addLayout(bottom);
    page->setSizeConstraint(QLayout::SetFixedSize);
    help->setMinimumWidth(420);
    Refresh();
}

QWidget* CSpecial31Window::MakeFixFileSize() {
    auto* group = new QWidget(this);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton("Fix File Size", group);
    button->setObjectName("1124");
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this] { m_model.OnFixFileSize(); });
    auto* text = new QLabel("Increase file size to include special values", group);
    text->setObjectName("1539");
    text->setWordWrap(true);
    row->addWidget(button);
    row->addWidget(text, 1);
    return group;
}

void CSpecial31Window::Refresh() { RefreshSpecialRows(m_model, m_progs, m_autos); }

int RunSpecial31Window(CSpecialDlg& dialog, QWidget* parent) {
    return RunSpecialWindowOf<CSpecial31Window, CSpecial31Dlg>(dialog, parent);
}
