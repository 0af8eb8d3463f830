#include "app/ChildFrameObj.h"

#include "buffer/FileIoStrings.h"
#include "buffer/ObjDoc.h"
#include "platform/StringTable.h"
#include "view/ObjView.h"
#include "view/ViewLayout.h"
#include "view/ViewPanes.h"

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
constexpr int kInitialHeight = 326;
// The narrowest an object window may be made, in characters of the view.
constexpr int kNarrowestChars = 16;
// The lines of the view Cascade and Tile leave showing at least, whole: the column header and
// one line of data.
constexpr int kWholeRowLines = 2;

} // namespace

CChildFrameObj::CChildFrameObj(CObjDoc& document, QWidget* parent)
    : QMdiSubWindow(parent), m_document(document) {
    setObjectName("objectWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon::fromTheme("application-x-executable", QIcon(":/pictures/qel.svg")));
    auto* body = new QWidget(this);
    auto* bar = new QWidget(body);
    m_bar = bar;
    bar->setObjectName("dialogBar");
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(4, 2, 4, 2);
    for (int i = 0; i < 5; ++i) {
        m_choices[i] = new QRadioButton(bar);
        m_choices[i]->setObjectName(QString("displayChoice%1").arg(i));
        m_choices[i]->hide();
        barRow->addWidget(m_choices[i]);
        connect(m_choices[i], &QRadioButton::clicked, this,
                [this, i] { m_view->OnDisplayModeButton(i + 1); });
    }
    barRow->addStretch(1);
    m_enableEdit = new QCheckBox("Enable Edit", bar);
    m_enableEdit->setObjectName("enableEdit");
    barRow->addWidget(m_enableEdit);
    connect(m_enableEdit, &QCheckBox::clicked, this,
            [this](bool checked) { m_view->OnEditButton(checked); });

    m_view = new CObjView(document, body);
    m_statusBar = new QStatusBar(body);
    m_statusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        auto* pane = new QLabel(m_statusBar);
        pane->setObjectName(QString("pane%1").arg(i + 1));
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(kPanes[i]) + 8);
        m_statusBar->addPermanentWidget(pane);
        m_panes[i] = pane;
    }
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(m_view, 1);
    column->addWidget(m_statusBar);
    // The window, brought forward (a click on its frame, the Window menu, a file handed over),
    // takes the keys in its view, not in the first button of its bar.
    setWidget(body);
    setFocusProxy(m_view);
    // The bars above and below the view must not hold the window wider than the workspace
    // when windows are tiled: narrower, they are cut at the right like the view.
    body->setMinimumWidth(kNarrowestChars * m_view->CharWidth());

    // Wide enough for a whole line of the view, its scroll bar and the frame.
    const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int width = ViewGeometry::kTextPageWidth * m_view->CharWidth() +
                      ViewGeometry::kLeftMargin + m_view->frameWidth() * 2 +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * frame + 7;
    m_wholeRowWidth = width;
    resize(width, kInitialHeight);
    m_view->onFrameState = [this](const ObjFrameState& state) { ApplyViewState(state); };
    m_view->Redraw();
    UpdateTitle();
}

QSize CChildFrameObj::WholeRowSize() const {
    const int frame = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int bars = m_bar->sizeHint().height() + m_statusBar->sizeHint().height();
    return {m_wholeRowWidth, title + 2 * frame + bars + kWholeRowLines * m_view->LineHeight() +
                                 m_view->frameWidth() * 2};
}

void CChildFrameObj::SetWindowNumber(int number) {
    m_windowNumber = number;
    UpdateTitle();
}

void CChildFrameObj::UpdateTitle() {
    std::string title = m_document.GetTitle();
    if (m_windowNumber)
        title += ":" + std::to_string(m_windowNumber);
    // What a read that broke off got: the window says it is not all of the device.
    if (m_document.IsIncomplete())
        title += " " + LoadString(IDS_INCOMPLETE_READ_MARK);
    // A file whose load failed holds only what came before the failure.
    if (m_document.GetObjFile().IsLoadFailed())
        title += " " + LoadString(IDS_NOT_LOADED_WHOLE_MARK);
    const QString text =
        QString::fromStdString(ViewPanes::TitleWithMark(title, m_document.IsModified()));
    if (windowTitle() != text)
        setWindowTitle(text);
}

void CChildFrameObj::ApplyViewState(const ObjFrameState& state) {
    for (int i = 0; i < 4; ++i) {
        const QString text = QString::fromStdString(state.panes[i + 1]);
        if (m_panes[i]->text() != text)
            m_panes[i]->setText(text);
    }
    for (int i = 0; i < 5; ++i) {
        const ViewPanes::ModeButton& b = state.buttons[i];
        QRadioButton* choice = m_choices[i];
        choice->setText(QString::fromStdString(b.caption));
        choice->setEnabled(b.enabled);
        if (b.checked && !choice->isChecked())
            choice->setChecked(true);
        choice->setVisible(b.shown);
    }
    m_enableEdit->setVisible(state.editShown);
    m_enableEdit->setChecked(state.editChecked);
    UpdateTitle();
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
