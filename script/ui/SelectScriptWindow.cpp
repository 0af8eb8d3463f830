/*
 * Builds the dialog and keeps it in step with its model. A click goes straight to the model, which
 * reports changes through onChanged; Sync then reads the whole state again and updates the path,
 * the buttons and the preview. Quit alone bypasses the model and rejects the dialog.
 */
#include "script/ui/SelectScriptWindow.h"

#include "controllers/SelectScriptDlg.h"
#include "platform/StringTable.h"
#include "script/ScriptMessages.h"
#include "script/ui/HeadingPreview.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QVBoxLayout>

CSelectScriptWindow::CSelectScriptWindow(CSelectScriptDlg& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    setObjectName("selectScript");
    setWindowTitle("Select Active Script");

    auto* box = new QGroupBox("Job Scripts", this);
    box->setObjectName("jobScripts");
    m_label = new QLabel("Filename:", box);
    m_label->setObjectName("filenameLabel");
    auto button = [this](const char* text, const char* name, QWidget* parent) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(name);
        // Keeps Enter from pressing a button that merely has the focus or comes first in the
        // dialog.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* create = button("&New", "newButton", box);
    QPushButton* open = button("&Open", "openButton", box);
    m_edit = button("&Edit", "editButton", box);
    m_close = button("&Close", "closeButton", box);
    m_path = new QLabel(box);
    m_path->setObjectName("scriptPath");
    m_path->setTextFormat(Qt::PlainText);
    m_path->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_path->setIndent(3);
    m_path->setMinimumWidth(m_path->fontMetrics().horizontalAdvance(QString(64, 'x')));
    // The label's text has no say in its width. Otherwise a long path would widen the dialog, and
    // the shortening in ShowPath would have nothing to fit to; the minimum above still keeps room
    // for 64 letters x.
    m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_preview = new CHeadingPreview(box);
    m_go = button("&Go", "goButton", box);
    m_go->setMinimumSize(m_go->fontMetrics().horizontalAdvance("     Go     "),
                         m_go->sizeHint().height() * 2);

    auto* top = new QHBoxLayout;
    top->addWidget(m_label);
    top->addStretch(1);
    for (QPushButton* b : {create, open, m_edit, m_close})
        top->addWidget(b);
    top->addStretch(2);
    auto* inside = new QVBoxLayout(box);
    inside->addLayout(top);
    inside->addWidget(m_path);
    inside->addWidget(m_preview);
    inside->addWidget(m_go, 0, Qt::AlignHCenter);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* hint = new QLabel(QString::fromStdString(LoadString(IDS_SELECT_SCRIPT_HINT)), this);
    hint->setObjectName("hint");
    hint->setWordWrap(true);
    QPushButton* quit = button("&Quit", "quitButton", this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(icon);
    bottom->addWidget(hint, 1);
    bottom->addWidget(quit, 0, Qt::AlignBottom);

    auto* page = new QVBoxLayout(this);
    page->addWidget(box);
    page->addLayout(bottom);

    connect(create, &QPushButton::clicked, this, [this] { m_model.OnNew(); });
    connect(open, &QPushButton::clicked, this, [this] { m_model.OnOpen(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { m_model.OnEdit(); });
    connect(m_close, &QPushButton::clicked, this, [this] { m_model.OnClose(); });
    connect(m_go, &QPushButton::clicked, this, [this] { m_model.OnGo(); });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    // Set before OnInitDialog, so that a change reported during the initialisation already reaches
    // the window. All widgets exist by now, as Sync needs them.
    m_model.onChanged = [this] { Sync(); };
    m_model.OnInitDialog();
}

// The callback holds a pointer to this window, and the model outlives it; a later change would
// otherwise call into a destroyed object.
CSelectScriptWindow::~CSelectScriptWindow() { m_model.onChanged = nullptr; }

void CSelectScriptWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The shortened text depends on the label's width, so it is made anew from the full path at
    // each new size.
    ShowPath();
}

void CSelectScriptWindow::ShowPath() {
    const QString path = QString::fromStdString(m_model.GetScriptName());
    // The indent is taken off on both sides: with 400 pixels inside the frame and an indent of 3,
    // the text gets 394.
    const int room = m_path->contentsRect().width() - 2 * m_path->indent();
    m_path->setText(m_path->fontMetrics().elidedText(path, Qt::ElideMiddle, room));
    m_path->setToolTip(path);
}

void CSelectScriptWindow::Sync() {
    const bool set = m_model.IsScriptSet();
    ShowPath();
    // New, Open and Quit are not in this list and stay enabled without a script, so that one can
    // still be chosen. The casts give the list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(m_label), static_cast<QWidget*>(m_edit),
                       static_cast<QWidget*>(m_close), static_cast<QWidget*>(m_go)})
        w->setEnabled(set);
    QStringList lines;
    for (const std::string& line : m_model.GetPreview())
        lines << QString::fromStdString(line);
    m_preview->SetLines(lines);
    m_preview->SetShown(m_model.IsPreviewShown());
}
