/*
 * Builds a frameless box with an icon and a port line, and runs the model's search from inside the
 * dialog's own event loop. The first show event queues Search(), which fills in the port name,
 * paints it, calls the model and accepts. The dialog therefore ends as accepted whenever the
 * search returns, so its result says nothing of what was found.
 */
#include "link/ui/FindProgWindow.h"

#include "link/FindProgDlg.h"
#include "ui/WorkWindow.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

CFindProgWindow::CFindProgWindow(CFindProgDlg& model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_model(model) {
    setObjectName("findProgrammer");
    setWindowTitle("Looking for programmer");
    // The search runs under it.
    MarkWorkWindow(*this);

    // Without a caption the box draws its own edge.
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);

    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    auto* icon = new QLabel(panel);
    icon->setObjectName("searchIcon");
    icon->setPixmap(
        QIcon::fromTheme("system-search", style()->standardIcon(QStyle::SP_MessageBoxInformation))
            .pixmap(iconSize, iconSize));
    auto* looking = new QLabel("Looking for programmer on", panel);
    looking->setObjectName("lookingText");
    m_portName = new QLabel(panel);
    m_portName->setObjectName("portName");
    QFont bold = m_portName->font();
    bold.setBold(true);
    m_portName->setFont(bold);
    // The label is still empty here, so room for a sample name in bold is reserved; the fixed-size
    // layout would otherwise resize the box when Search() sets the text.
    m_portName->setMinimumWidth(QFontMetrics(bold).horizontalAdvance("Parallel Port 3") + 4);

    auto* lines = new QVBoxLayout;
    lines->addWidget(looking);
    lines->addWidget(m_portName);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(16, 14, 24, 14);
    row->setSpacing(14);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addLayout(lines);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(panel);
    page->setSizeConstraint(QLayout::SetFixedSize);
}

void CFindProgWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can get more than one show event; the flag keeps a later one from queuing a second
    // search.
    if (m_started)
        return;
    m_started = true;
    // The search starts from the event loop once the box is up.
    QTimer::singleShot(0, this, &CFindProgWindow::Search);
}

void CFindProgWindow::Search() {
    m_portName->setText(QString::fromStdString(m_model.GetPortName()));
    // Drawn before the search holds the event loop (the USB search does not pump).
    repaint();
    m_model.Search();
    // Since reject() does nothing, this call is what ends exec().
    accept();
}
