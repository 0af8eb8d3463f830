/*
 * Lays out the gang report from widgets the base class makes and three of its own: the model name,
 * the checksum line and the socket area. The constructor builds everything once; after that Sync
 * carries the model's state into the window, passing it on to the base and to the socket area.
 */
#include "controllers/ui/GangReportDlg.h"

#include "controllers/GangReportModel.h"
#include "controllers/ui/GangSocketArea.h"
#include "ui/SvgPicture.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CGangReportDlg::CGangReportDlg(CGangReportModel& model, QWidget* parent)
    : CReportDlgBase(model, parent), m_gang(model) {
    setObjectName("gangReport");
    // Has to come before the layout code, which uses the status, device, progress and button
    // widgets made here.
    BuildSharedWidgets();
    // The gang's instructions take two lines at the socket area's width; a window already
    // shown does not grow for them.
    m_status->setMinimumHeight(2 * m_status->fontMetrics().lineSpacing());
    m_modelName = MakeLine("modelName");
    QFont bold = m_modelName->font();
    bold.setBold(true);
    m_modelName->setFont(bold);
    m_checksum = MakeLine("checksumArea");
    QFont big("Arial");
    big.setPointSizeF(20);
    m_checksum->setFont(big);
    QPalette blue = m_checksum->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    m_checksum->setPalette(blue);
    m_sockets = new CGangSocketArea(m_gang, this);

    auto* head = new QHBoxLayout;
    head->addWidget(m_modelName);
    head->addSpacing(12);
    head->addWidget(m_device, 1);

    auto* foot = new QHBoxLayout;
    auto* sums = new QVBoxLayout;
    sums->addWidget(m_checksum);
    sums->addWidget(m_stats);
    sums->addStretch(1);
    foot->addLayout(sums, 1);
    foot->addWidget(m_result);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_abort);
    buttons->addWidget(m_repeat);
    buttons->addWidget(m_ok);

    auto* page = new QVBoxLayout(this);
    page->addLayout(head);
    page->addWidget(m_status);
    page->addWidget(m_sockets, 0, Qt::AlignHCenter);
    page->addWidget(m_progress);
    page->addWidget(m_step);
    page->addLayout(foot);
    page->addLayout(buttons);
    // Called once the own widgets exist. A virtual call from the base constructor would not reach
    // this override.
    Sync();
}

void CGangReportDlg::Sync() {
    CReportDlgBase::Sync();
    m_modelName->setText(QString::fromStdString(m_gang.GetModelName()));
    // An empty text clears a checksum left from an earlier state while the label stays in the
    // layout.
    m_checksum->setText(m_gang.IsChecksumShown() ? QString::fromStdString(m_gang.GetChecksumText())
                                                 : QString());
    m_sockets->Sync();
}
