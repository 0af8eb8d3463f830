#include "app/ChildFrameRprt.h"

#include "app/RprtView.h"

#include <QCloseEvent>

CChildFrameRprt::CChildFrameRprt(CRprtDoc& document, QWidget* parent)
    : QMdiSubWindow(parent), m_document(document) {
    setObjectName("reportWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon::fromTheme("text-x-generic", QIcon(":/pictures/qel.svg")));
    m_view = new CRprtView(document, this);
    setWidget(m_view);
    setWindowTitle(QString::fromStdString(document.GetTitle()));
    resize(560, 360);
}

void CChildFrameRprt::closeEvent(QCloseEvent* event) {
    if (canClose && !canClose()) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

CChildFrameRprt::~CChildFrameRprt() {
    delete m_view;
    m_view = nullptr;
}
