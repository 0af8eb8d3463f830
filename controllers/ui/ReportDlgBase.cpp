#include "controllers/ui/ReportDlgBase.h"

#include "controllers/ReportModel.h"
#include "ui/SvgPicture.h"
#include "ui/WorkWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

CReportDlgBase::CReportDlgBase(CReportModel& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setModal(true);
    // The operation runs under it: its Abort is heard while the operation waits.
    MarkWorkWindow(*this);
    m_lampTimer = new QTimer(this);
    m_lampTimer->setInterval(kLampPeriodMs);
    connect(m_lampTimer, &QTimer::timeout, this, [this] { m_model.Tick(); });
    // The window's initialisation is the report's.
    m_model.Open();
}

CReportDlgBase::~CReportDlgBase() { m_model.SetObserver(nullptr); }

QLabel* CReportDlgBase::MakeLine(const char* name) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void CReportDlgBase::BuildSharedWidgets() {
    setWindowTitle(QString::fromStdString(m_model.GetTitle()));
    m_device = MakeLine("deviceLine");
    m_status = MakeLine("statusLine");
    QFont statusFont("Arial");
    statusFont.setPointSizeF(15);
    statusFont.setWeight(QFont::Medium);
    m_status->setFont(statusFont);
    m_status->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_status->setWordWrap(true);
    QPalette red = m_status->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_status->setPalette(red);
    m_step = MakeLine("stepLine");
    m_progress = new QProgressBar(this);
    m_progress->setObjectName("progress");
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(18);
    m_progress->setStyleSheet("QProgressBar { border: 1px solid black; background: white; }"
                              "QProgressBar::chunk { background: #0000c0; margin: 1px; }");
    m_result = new CSvgPicture(QSize(80, 80), this);
    m_result->setObjectName("resultPicture");
    m_stats = new QGroupBox("Stats", this);
    m_stats->setObjectName("stats");
    m_good = MakeLine("goodCount");
    m_bad = MakeLine("badCount");
    auto* counts = new QHBoxLayout(m_stats);
    counts->addWidget(m_good);
    counts->addWidget(m_bad);
    m_ok = new QPushButton("&OK", this);
    m_ok->setObjectName("okButton");
    m_repeat = new QPushButton("&Repeat", this);
    m_repeat->setObjectName("repeatButton");
    m_abort = new QPushButton("Abort", this);
    m_abort->setObjectName("abortButton");
    for (QPushButton* button : {m_ok, m_repeat, m_abort})
        button->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_model.Ok();
        CloseIfAsked();
    });
    connect(m_repeat, &QPushButton::clicked, this, [this] {
        m_model.Repeat();
        CloseIfAsked();
    });
    connect(m_abort, &QPushButton::clicked, this, [this] { m_model.Abort(); });
    m_model.SetObserver([this] { Sync(); });
}

void CReportDlgBase::Sync() {
    setWindowTitle(QString::fromStdString(m_model.GetTitle()));
    m_device->setText(QString::fromStdString(m_model.GetDeviceText()));
    m_status->setText(m_model.IsStatusShown() ? QString::fromStdString(m_model.GetStatus())
                                              : QString());
    m_step->setText(QString::fromStdString(m_model.GetStepText()));
    m_progress->setValue(m_model.GetProgress());
    m_result->SetPicture(ResultPicture(m_model.GetOverallResult()));
    m_stats->setVisible(m_model.IsRepeatEnabled());
    m_repeat->setVisible(m_model.IsRepeatEnabled());
    m_good->setText(QString::fromStdString(m_model.GoodText()));
    m_bad->setText(QString::fromStdString(m_model.BadText()));
    m_ok->setEnabled(m_model.IsOkEnabled());
    m_repeat->setEnabled(m_model.IsRepeatButtonEnabled());
    m_abort->setEnabled(m_model.IsAbortEnabled());
    // The button the user wants next takes the Enter key: Repeat only where the report gives
    // it the focus after a run that completed, otherwise OK.
    QPushButton* next = m_model.RepeatTakesReturn() ? m_repeat
                        : m_model.IsOkEnabled()     ? m_ok
                                                    : nullptr;
    for (QPushButton* button : {m_ok, m_repeat, m_abort})
        button->setDefault(button == next);
    if (next && !next->hasFocus() && isVisible())
        next->setFocus();
    FitStatusHeight();
}

void CReportDlgBase::FitStatusHeight() {
    // Before the window is laid out the line has no width to wrap at.
    if (!m_status->isVisible())
        return;
    const int needed = m_status->heightForWidth(m_status->width());
    if (needed <= 0 || needed == m_status->minimumHeight())
        return;
    m_status->setMinimumHeight(needed);
    if (QLayout* page = layout()) {
        page->invalidate();
        page->activate();
    }
}

void CReportDlgBase::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FitStatusHeight();
}

QString CReportDlgBase::ResultPicture(int overall) {
    switch (overall) {
    case 0: return "result-idle.svg";
    case 1: return "result-pass.svg";
    case 2: return "result-fail.svg";
    default: return "result-info.svg";
    }
}

void CReportDlgBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FitStatusHeight();
    if (m_started)
        return;
    m_started = true;
    QTimer::singleShot(kStartDelayMs, this, &CReportDlgBase::Start);
}

void CReportDlgBase::Start() {
    m_lampTimer->start();
    m_model.Start();
    CloseIfAsked();
}

void CReportDlgBase::reject() {
    m_model.Cancel();
    CloseIfAsked();
}

void CReportDlgBase::CloseIfAsked() {
    if (const auto result = m_model.GetCloseResult()) {
        m_lampTimer->stop();
        done(*result);
    }
}
