#include "controllers/ui/OperationReportDlg.h"

#include "controllers/OperationReportModel.h"
#include "controllers/ui/OperationLogDlg.h"
#include "controllers/ui/ReportLamp.h"
#include "ui/SvgPicture.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The lines of the longest result text: a serial number's, of two lines, with the empty line
// before it and the line end after it.
constexpr int kResultLines = 5;

QFont ArialFont(qreal points) {
    QFont font("Arial");
    font.setPointSizeF(points);
    return font;
}

void SetTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// A round lamp over its caption, at the top of the room beside the result text.
QWidget* LabelledLamp(CReportLamp* lamp, const char* caption, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* text = new QLabel(caption, box);
    text->setAlignment(Qt::AlignHCenter);
    const int across = text->fontMetrics().height() * 2;
    lamp->setFixedSize(across, across);
    column->addWidget(lamp, 0, Qt::AlignHCenter);
    column->addWidget(text);
    column->addStretch(1);
    return box;
}

} // namespace

COperationReportDlg::COperationReportDlg(COperationReportModel& model, QWidget* parent)
    : CReportDlgBase(model, parent), m_site(model) {
    setObjectName("operationReport");
    BuildSharedWidgets();
    m_subStatus = MakeLine("subStatusLine");
    m_subStatus->setMinimumWidth(320);
    m_address = MakeLine("addressLine");
    // Room for the widest address line, so it is never cut.
    m_address->setMinimumWidth(m_address->fontMetrics().horizontalAdvance(
                                   "File:00000000-00000000   Device:00000000-00000000") +
                               4);
    m_resultText = MakeLine("resultText");
    m_resultText->setWordWrap(true);
    // Room for the results of several lines, from their first line down beside the lamps: the
    // JTAG players' ("READ\nIDCODE\nFAIL"), the automatic type selection's
    // ("KVX\nCODE\n=\n1256"), a serial number's ("OK\n\nSerial No:\n00001234\n"). Centred in
    // less room, the first line would stand under the step line above, half hidden.
    m_resultText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_resultText->setMinimumHeight(m_resultText->fontMetrics().lineSpacing() * kResultLines);
    m_checksum = MakeLine("checksumBox");
    m_checksum->setFont(ArialFont(20));
    SetTextColour(m_checksum, QColor(0, 0, 0x80));
    m_checksum->setAlignment(Qt::AlignCenter);
    m_crc = MakeLine("crcBox");
    m_crc->setFont(ArialFont(15));
    SetTextColour(m_crc, QColor(0, 0x64, 0));
    m_crc->setAlignment(Qt::AlignCenter);
    m_busyLamp = new CReportLamp(Qt::red, Qt::black, this);
    m_busyLamp->setObjectName("busyLamp");
    m_resultLamp = new CReportLamp(Qt::yellow, Qt::black, this);
    m_resultLamp->setObjectName("resultLamp");
    m_connection = new CSvgPicture(QSize(80, 150), this);
    m_connection->setObjectName("connectionPicture");
    m_showReport = new QPushButton("Show &Report", this);
    m_showReport->setObjectName("showReportButton");
    m_showReport->setAutoDefault(false);
    connect(m_showReport, &QPushButton::clicked, this, [this] {
        COperationLogDlg log(QString::fromStdString(m_site.GetLog()), this);
        log.exec();
    });

    // The programmer at the left; the lines, the bar and the lamps beside it.
    auto* lines = new QVBoxLayout;
    lines->addWidget(m_device);
    lines->addWidget(m_status);
    lines->addWidget(m_subStatus);
    lines->addWidget(m_address);
    lines->addSpacing(4);
    lines->addWidget(m_progress);
    lines->addWidget(m_step);

    auto* lamps = new QHBoxLayout;
    lamps->addWidget(LabelledLamp(m_busyLamp, "ACTIVE", this));
    lamps->addWidget(LabelledLamp(m_resultLamp, "RESULT", this));
    lamps->addSpacing(8);
    lamps->addWidget(m_resultText, 1);
    lines->addLayout(lamps);

    auto* sums = new QHBoxLayout;
    sums->addWidget(m_checksum, 1);
    sums->addWidget(m_crc, 1);
    lines->addLayout(sums);
    lines->addStretch(1);

    auto* side = new QVBoxLayout;
    side->addWidget(m_result, 0, Qt::AlignHCenter);
    side->addWidget(m_stats);
    side->addStretch(1);

    auto* body = new QHBoxLayout;
    body->addWidget(m_connection);
    body->addLayout(lines, 1);
    body->addLayout(side);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_showReport);
    buttons->addStretch(1);
    buttons->addWidget(m_abort);
    buttons->addWidget(m_repeat);
    buttons->addWidget(m_ok);

    auto* page = new QVBoxLayout(this);
    page->addLayout(body, 1);
    page->addLayout(buttons);
    Sync();
}

QString COperationReportDlg::ConnectionPicture(int connection) {
    switch (connection) {
    case COperationReportModel::CONNECT_JTAG_ADAPTER: return "connect-jtag.svg";
    case COperationReportModel::CONNECT_OTHER_FAMILY: return "connect-other.svg";
    default: return "connect-socket.svg";
    }
}

void COperationReportDlg::Sync() {
    CReportDlgBase::Sync();
    // Long paths keep both ends: the drive or folder and the file's name.
    const QString path =
        m_site.IsSubStatusShown() ? QString::fromStdString(m_site.GetSubStatus()) : QString();
    m_subStatus->setText(
        m_subStatus->fontMetrics().elidedText(path, Qt::ElideMiddle, m_subStatus->width()));
    m_subStatus->setToolTip(path);
    m_address->setText(m_site.IsAddressShown() ? QString::fromStdString(m_site.GetAddressText())
                                               : QString());
    m_resultText->setText(QString::fromStdString(m_site.GetResultText()));
    m_checksum->setText(m_site.IsChecksumShown() ? QString::fromStdString(m_site.GetChecksumText())
                                                 : QString());
    m_crc->setText(m_site.IsCrcShown() ? QString::fromStdString(m_site.GetCrcText()) : QString());
    m_busyLamp->SetLit(m_site.IsBusyLampLit());
    m_resultLamp->SetLit(m_site.IsResultLampLit());
    m_connection->SetPicture(ConnectionPicture(m_site.GetConnection()));
    m_showReport->setEnabled(m_site.IsShowReportEnabled());
}
