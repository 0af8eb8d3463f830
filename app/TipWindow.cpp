/*
 * Lays out the dialog around a CTipDlg and passes the user's choices back to it. The constructor
 * fills the label, check box and button from the model; a click on the next-tip button moves the
 * model on, then copies its new text into the label. The model is held by reference, so it must
 * outlive the window.
 */
#include "app/TipWindow.h"

#include "app/TipDlg.h"
#include "platform/StringTable.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr uint32_t IDS_DID_YOU_KNOW = 122;
}

CTipWindow::CTipWindow(CTipDlg& model, QWidget* parent) : QDialog(parent), m_model(model) {
    setObjectName("tipOfTheDay");
    setWindowTitle("Tip of the Day");
    auto* panel = new QFrame(this);
    panel->setObjectName("tipPanel");
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    // Set together with the white ground: a dark theme's light text would be unreadable on it. The
    // labels take this palette over as children of the panel.
    white.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(white);
    auto* picture = new QLabel(panel);
    picture->setPixmap(
        QIcon::fromTheme("dialog-information", QIcon(":/pictures/result-info.svg")).pixmap(40, 40));
    auto* heading = new QLabel(QString::fromStdString(LoadString(IDS_DID_YOU_KNOW)), panel);
    QFont big = heading->font();
    // A 10 point font gives a 14 point heading.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    heading->setFont(big);
    m_tip = new QLabel(QString::fromStdString(m_model.GetTip()), panel);
    m_tip->setObjectName("tipText");
    m_tip->setWordWrap(true);
    // A tip with '<' in it is shown as written, not taken for markup.
    m_tip->setTextFormat(Qt::PlainText);
    m_tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_tip->setMinimumSize(360, 90);
    auto* head = new QHBoxLayout;
    head->addWidget(picture);
    head->addWidget(heading, 1);
    auto* inside = new QVBoxLayout(panel);
    inside->addLayout(head);
    inside->addWidget(m_tip, 1);

    m_startup = new QCheckBox("&Show Tips on StartUp", this);
    m_startup->setObjectName("showOnStartup");
    m_startup->setChecked(m_model.ShowAtStartup());
    m_next = new QPushButton("&Next Tip", this);
    m_next->setObjectName("nextTip");
    m_next->setEnabled(m_model.CanShowNext());
    auto* close = new QPushButton("&Close", this);
    close->setObjectName("closeButton");
    close->setDefault(true);
    connect(m_next, &QPushButton::clicked, this, [this] {
        m_model.NextTip();
        m_tip->setText(QString::fromStdString(m_model.GetTip()));
    });
    // accept is virtual, so this runs CTipWindow::accept; Esc goes to reject and stores no choice.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_startup);
    buttons->addStretch(1);
    buttons->addWidget(m_next);
    buttons->addWidget(close);
    auto* page = new QVBoxLayout(this);
    page->addWidget(panel, 1);
    page->addLayout(buttons);
}

void CTipWindow::accept() {
    // The box must be copied first, because Close writes the model's value to the profile.
    m_model.SetShowAtStartup(m_startup->isChecked());
    m_model.Close();
    QDialog::accept();
}
