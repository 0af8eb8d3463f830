#include "app/MainStatusBar.h"

#include "devices/DeviceStatusText.h"
#include "platform/StringTable.h"

#include <QLabel>

namespace {

constexpr uint32_t IDS_IDLE_MESSAGE = 57345;

QLabel* Pane(QStatusBar* bar, const char* name, const QString& text) {
    auto* label = new QLabel(text, bar);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(4, 0, 4, 0);
    return label;
}

} // namespace

CMainStatusBar::CMainStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName("statusBar");
    m_mode = Pane(this, "modePane", "OFF LINE");
    m_mode->setMinimumWidth(m_mode->fontMetrics().horizontalAdvance("OFF LINE") + 12);
    m_mode->setAlignment(Qt::AlignCenter);
    m_device = Pane(this, "devicePane", QString());
    // At least 150 pixels (a device's name in most cases), wider only for a longer name: the
    // rest of the bar is the message pane's, so that whole prompts fit, with why a command is
    // off, in a window 800 pixels wide.
    m_device->setMinimumWidth(150);
    // The selected device stands out: the desktop's selection colours.
    m_device->setAutoFillBackground(true);
    m_device->setBackgroundRole(QPalette::Highlight);
    m_device->setForegroundRole(QPalette::HighlightedText);
    m_adapter = Pane(this, "adapterPane", QString());
    m_adapter->setMinimumWidth(m_adapter->fontMetrics().horizontalAdvance("NONE") + 40);
    m_adapter->setAlignment(Qt::AlignCenter);
    addPermanentWidget(m_mode);
    addPermanentWidget(m_device);
    addPermanentWidget(m_adapter);
    // With no prompt to show, the message pane says the program is waiting for the user.
    const QString idle = QString::fromStdString(LoadString(IDS_IDLE_MESSAGE));
    connect(this, &QStatusBar::messageChanged, this, [this, idle](const QString& message) {
        if (message.isEmpty())
            showMessage(idle);
    });
    showMessage(idle);
    DeviceStatusText().onChange = [this] { ShowDevice(); };
    ShowDevice();
}

CMainStatusBar::~CMainStatusBar() { DeviceStatusText().onChange = nullptr; }

void CMainStatusBar::SetModeText(const QString& text) { m_mode->setText(text); }

QString CMainStatusBar::ModeText() const { return m_mode->text(); }

void CMainStatusBar::ShowDevice() {
    const CDeviceStatusText& text = DeviceStatusText();
    m_device->setText(QString::fromStdString(text.device));
    const QString adapter = QString::fromStdString(text.adapter).trimmed();
    m_adapter->setText(adapter.isEmpty() ? QString("NONE") : adapter);
}

QString CMainStatusBar::DeviceText() const { return m_device->text(); }

QString CMainStatusBar::AdapterText() const { return m_adapter->text(); }
