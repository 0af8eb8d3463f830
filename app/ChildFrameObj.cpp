#include "app/ChildFrameObj.h"

#include "buffer/ObjDoc.h"
#include "view/ObjView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The panes of an object window's status bar, by the texts that size them.
const char* const kPanes[] = {"C/S=EEEEE", "FFFFFFFFF", "FFFFFFFFFF", "Intel Hexadecimal"};
constexpr int kViewColumns = 73;
constexpr int kInitialHeight = 326;

} // namespace

CChildFrameObj::CChildFrameObj(CObjDoc& document, QWidget* parent)
    : QMdiSubWindow(parent), m_document(document) {
    setObjectName("objectWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon::fromTheme("application-x-executable", QIcon(":/pictures/qel.svg")));
    auto* body = new QWidget(this);
    auto* bar = new QWidget(body);
    bar->setObjectName("dialogBar");
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 2, 4, 2);
    for (int i = 0; i < 5; ++i) {
        m_choices[i] = new QRadioButton(bar);
        m_choices[i]->setObjectName(QString("displayChoice%1").arg(i));
        m_choices[i]->hide();
        barRow->addWidget(m_choices[i]);
    }
    barRow->addStretch(1);
    m_enableEdit = new QCheckBox("Enable Edit", bar);
    m_enableEdit->setObjectName("enableEdit");
    barRow->addWidget(m_enableEdit);

    m_view = new CObjView(document, body);
    m_statusBar = new QStatusBar(body);
    m_statusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        auto* pane = new QLabel(m_statusBar);
        pane->setObjectName(QString("pane%1").arg(i + 1));
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(kPanes[i]) + 8);
        m_statusBar->addPermanentWidget(pane);
    }
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(m_view, 1);
    column->addWidget(m_statusBar);
    setWidget(body);

    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int width = kViewColumns * metrics.horizontalAdvance('0') +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * frame + 7;
    resize(width, kInitialHeight);
    UpdateTitle();
}

void CChildFrameObj::SetWindowNumber(int number) {
    m_windowNumber = number;
    UpdateTitle();
}

void CChildFrameObj::UpdateTitle() {
    setWindowTitle(QString::fromStdString(m_document.GetTitle()) +
                   (m_windowNumber ? QString(":%1").arg(m_windowNumber) : QString()) +
                   (m_document.IsModified() ? "[*]" : ""));
    setWindowModified(m_document.IsModified());
}

void CChildFrameObj::closeEvent(QCloseEvent* event) {
    if (canClose && !canClose()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

CChildFrameObj::~CChildFrameObj() {
    delete m_view;
    m_view = nullptr;
}
