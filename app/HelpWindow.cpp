/*
 * Shows the manual's pages in a single window, with a toolbar, a text browser and an index that
 * can be filtered. Open and OpenPage get the window from Shown, which creates it when there is
 * none and puts it under the modal dialog in use; then they load the page and bring the window to
 * the front. A context without a topic gets a page written on the spot. JoinActiveWindow, MoveTo
 * and eventFilter together decide the owner: m_owner is the window joined last, and the hiding of
 * a joined dialog sends the help window on to another owner.
 */
#include "app/HelpWindow.h"

#include "app/HelpTopics.h"
#include "app/MainFrame.h"
#include "platform/StringTable.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr uint32_t kProgramTitle = 57344;
const char* const kFolder = ":/help/";

// Becomes null by itself when the window is destroyed, for instance along with its owner, and
// Shown then makes a new one.
QPointer<CHelpWindow> g_window;

// "index.html" becomes "qrc:/help/index.html"; an "#anchor" in the name becomes the URL's
// fragment.
QUrl PageUrl(const QString& page) { return QUrl("qrc" + QString(kFolder) + page); }

// A page that cannot be opened reads as empty text and so adds nothing to the index.
QString ReadPage(const QString& file) {
    QFile page(kFolder + file);
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
}

// What the index lists of a page: its title, and the key words of its head.
QStringList IndexWords(const QString& html) {
    QStringList words;
    // The shortest match is taken, and a title may run over several lines; simplified() then folds
    // its line breaks into blanks.
    static const QRegularExpression title("<title>(.*?)</title>",
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression keywords("<meta name=\"keywords\" content=\"([^\"]*)\"");
    // The title has to come first in the list, as BuildIndex takes the first word for the page's
    // title.
    if (const auto match = title.match(html); match.hasMatch())
        words << match.captured(1).simplified();
    if (const auto match = keywords.match(html); match.hasMatch())
        for (const QString& word : match.captured(1).split(';', Qt::SkipEmptyParts))
            words << word.simplified();
    return words;
}

QWidget* MainWindowOrNone() { return MainFrame(); }

} // namespace

// The Qt::Window flag gives it a frame of its own although it has a parent; the parent is its
// owner and destroys it along with itself.
CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("helpWindow");
    // Closing only hides the window, so the index, which is built once in this constructor, and
    // the pages visited are still there at the next opening.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName("helpText");
    m_browser->setOpenExternalLinks(true);
    m_browser->setSearchPaths({kFolder});

    auto* bar = new QToolBar(this);
    bar->setObjectName("helpToolbar");
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto addButton = [bar](const char* name, const QString& text, const char* icon,
                           QKeySequence::StandardKey key) {
        QAction* action = bar->addAction(QIcon::fromTheme(icon), text);
        action->setObjectName(name);
        action->setShortcut(key);
        return action;
    };
    QAction* back = addButton("helpBack", "&Back", "go-previous", QKeySequence::Back);
    QAction* forward = addButton("helpForward", "&Forward", "go-next", QKeySequence::Forward);
    QAction* home = addButton("helpContents", "&Contents", "go-home", QKeySequence::UnknownKey);
    // Nothing has been visited yet; the browser's two signals connected below enable the buttons
    // as its history grows.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(home, &QAction::triggered, this, [this] { ShowPage(kContents); });
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // Links, Back and Forward change the page without passing through ShowPage, so the title
    // follows the browser itself.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] { UpdateTitle(); });

    auto* indexPane = new QWidget(this);
    auto* indexLabel = new QLabel("&Index:", indexPane);
    m_filter = new QLineEdit(indexPane);
    m_filter->setObjectName("helpIndexFilter");
    m_filter->setPlaceholderText("Type a word to look for");
    m_filter->setClearButtonEnabled(true);
    indexLabel->setBuddy(m_filter);
    m_index = new QListWidget(indexPane);
    m_index->setObjectName("helpIndex");
    auto* indexColumn = new QVBoxLayout(indexPane);
    indexColumn->setContentsMargins(0, 0, 0, 0);
    indexColumn->addWidget(indexLabel);
    indexColumn->addWidget(m_filter);
    indexColumn->addWidget(m_index, 1);
    connect(m_filter, &QLineEdit::textChanged, this, &CHelpWindow::FilterIndex);
    // Enter in the filter opens the topmost entry still shown, and does nothing when the filter
    // hides them all.
    connect(m_filter, &QLineEdit::returnPressed, this, [this] {
        for (int row = 0; row < m_index->count(); ++row)
            if (!m_index->item(row)->isHidden()) {
                ShowPage(m_index->item(row)->data(Qt::UserRole).toString());
                return;
            }
    });
    connect(m_index, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowPage(item->data(Qt::UserRole).toString()); });
    connect(m_index, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowPage(item->data(Qt::UserRole).toString()); });

    auto* split = new QSplitter(this);
    split->addWidget(indexPane);
    split->addWidget(m_browser);
    // Only the text pane stretches, so widening the window leaves the index at its width.
    split->setStretchFactor(1, 1);
    split->setSizes({270, 670});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
    resize(960, 680);
    BuildIndex();
}

CHelpWindow* CHelpWindow::Current() { return g_window; }

CHelpWindow& CHelpWindow::Shown() {
    if (!g_window)
        g_window = new CHelpWindow(MainWindowOrNone());
    // Checked at each opening, as another dialog may be up than at the last one. It comes before
    // the callers' show(), because a change of parent hides the window.
    g_window->JoinActiveWindow();
    return *g_window;
}

CHelpWindow& CHelpWindow::Open(uint32_t context) {
    CHelpWindow& window = Shown();
    if (const HelpTopic* topic = HelpTopics().Find(context))
        window.ShowPage(QString::fromStdString(topic->page));
    else
        window.ShowMissing(context);
    window.show();
    window.raise();
    window.activateWindow();
    return window;
}

CHelpWindow& CHelpWindow::OpenPage(const QString& page) {
    CHelpWindow& window = Shown();
    window.ShowPage(page);
    window.show();
    window.raise();
    window.activateWindow();
    return window;
}

QString CHelpWindow::Page() const {
    const QUrl source = m_browser->source();
    if (source.isEmpty())
        return {};
    // "qrc:/help/select-device.html#notes" gives "select-device.html#notes", the form in which
    // ShowPage takes a page.
    const QString file = source.fileName();
    return source.hasFragment() ? file + "#" + source.fragment() : file;
}

QString CHelpWindow::Title() const { return m_browser->documentTitle(); }

void CHelpWindow::ShowPage(const QString& page) {
    m_browser->setSource(PageUrl(page));
    UpdateTitle();
}

void CHelpWindow::ShowMissing(uint32_t context) {
    QString html;
    const QString contents = PageUrl(kContents).toString();
    // Contexts from 256 up to 65535 are device notes and get a page that names the note: context
    // 261 is note 5. The others get the general page with the context in hexadecimal.
    if (context >= CHelpTopics::kNoteBase && context < CHelpTopics::kCommandBase) {
        const uint32_t note = context - CHelpTopics::kNoteBase;
        // The first arg() fills each %1 with the note number; the second fills %2 and %3 together.
        html = QString("<html><head><title>Device note %1</title></head><body>"
                       "<h1>Device note %1</h1>"
                       "<p>The device database gives this device note %1, and this manual has "
                       "no note of that number. Look in the device maker's data sheet for how "
                       "the device is to be programmed, and check that the device database "
                       "and the program come from the same release.</p>"
                       "<p><a href=\"%2\">What device notes are</a> &middot; "
                       "<a href=\"%3\">Contents</a></p></body></html>")
                   .arg(note)
                   .arg(PageUrl("select-device.html#notes").toString(), contents);
    } else {
        html = QString("<html><head><title>No help topic</title></head><body>"
                       "<h1>No help topic</h1>"
                       "<p>This manual has no topic for what you asked about (help context "
                       "0x%1). The <a href=\"%2\">Contents</a> and the index on the left lead "
                       "to every page.</p></body></html>")
                   .arg(context, 0, 16)
                   .arg(contents);
    }
    m_browser->setHtml(html);
    // setHtml loads no source, so sourceChanged cannot be relied on to renew the title here.
    UpdateTitle();
}

void CHelpWindow::BuildIndex() {
    struct Entry {
        QString word;
        QString page;
        QString title;
    };
    std::vector<Entry> entries;
    const QStringList pages = QDir(kFolder).entryList({"*.html"}, QDir::Files, QDir::Name);
    for (const QString& page : pages) {
        const QStringList words = IndexWords(ReadPage(page));
        // Started afresh for each page: a key word that repeats the page's title, in whatever
        // case, is listed once, while the same word on another page gets its own entry.
        QStringList seen;
        for (const QString& word : words)
            if (!seen.contains(word, Qt::CaseInsensitive)) {
                seen << word;
                entries.push_back({word, page, words.value(0)});
            }
    }
    // Besides the order for the reader, sorting puts equal words next to each other, and the check
    // for shared words below looks only at the neighbours.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int order = a.word.compare(b.word, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.title < b.title;
    });
    // A word that leads to several pages names the page in each entry, so that the entries
    // can be told apart.
    auto shared = [&entries](size_t i) {
        auto same = [&](size_t j) {
            return j < entries.size() &&
                   entries[j].word.compare(entries[i].word, Qt::CaseInsensitive) == 0;
        };
        // The test i > 0 comes first because i - 1 would wrap round at zero; same() itself turns
        // down an index past the end.
        return (i > 0 && same(i - 1)) || same(i + 1);
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        // An entry that is the page's own title needs no addition. If "Erase" is the title of one
        // page and a key word of a page titled "Buffer", the list shows "Erase - Buffer" and
        // "Erase".
        const bool named = shared(i) && entry.word.compare(entry.title, Qt::CaseInsensitive) != 0;
        auto* item =
            new QListWidgetItem(named ? entry.word + " - " + entry.title : entry.word, m_index);
        // The click and Enter handlers read the page from here, as the text shown may have a title
        // added to it.
        item->setData(Qt::UserRole, entry.page);
        item->setToolTip(entry.title);
    }
}

// Rows are hidden, not removed, so clearing the filter brings the whole index back. The match is
// on the text shown, including a title added to a shared word.
void CHelpWindow::FilterIndex(const QString& text) {
    const QString wanted = text.simplified();
    QListWidgetItem* first = nullptr;
    for (int row = 0; row < m_index->count(); ++row) {
        QListWidgetItem* item = m_index->item(row);
        const bool shown = wanted.isEmpty() || item->text().contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !first)
            first = item;
    }
    if (first)
        m_index->scrollToItem(first, QAbstractItemView::PositionAtTop);
}

void CHelpWindow::UpdateTitle() {
    const QString program = QString::fromStdString(LoadString(kProgramTitle));
    const QString title = Title();
    setWindowTitle(title.isEmpty() ? program + " Help" : program + " Help - " + title);
}

// parentWidget() leads on from a window to its owner, so a dialog opened from the help window
// counts as held too.
bool CHelpWindow::Holds(const QWidget* widget) const {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

QWidget* CHelpWindow::OwnerFor(QWidget* modal) const {
    // A dialog opened over the help window cannot take it in: each would own the other.
    return modal && !Holds(modal) ? modal : MainWindowOrNone();
}

void CHelpWindow::JoinActiveWindow() {
    QWidget* owner = OwnerFor(QApplication::activeModalWidget());
    // Moving hides the window and shows it again, so it is left alone when the owner is already
    // the right one.
    if (owner != parentWidget())
        MoveTo(owner);
}

void CHelpWindow::MoveTo(QWidget* owner) {
    // The old owner is let go first, so that at most one dialog is watched at a time.
    if (m_owner)
        m_owner->removeEventFilter(this);
    // Read before setParent, which hides the window and may lose its place; a visible window is
    // put back where it was and shown again, a hidden one stays hidden.
    const bool visible = isVisible();
    const QRect place = geometry();
    setParent(owner, Qt::Window);
    if (visible) {
        setGeometry(place);
        show();
    }
    m_owner = owner;
    // A dialog the window joined takes it along when it closes: it goes back first.
    if (owner && owner != MainWindowOrNone())
        owner->installEventFilter(this);
}

bool CHelpWindow::eventFilter(QObject* watched, QEvent* event) {
    // Hiding is the moment to leave: the dialog still exists then, whereas its destruction would
    // take the help window, its child, with it.
    if (watched == m_owner && event->type() == QEvent::Hide) {
        QWidget* modal = QApplication::activeModalWidget();
        // The dialog being hidden may still be reported as the active modal one, so it is ruled
        // out as the next owner. With nested dialogs the window joins the one that remains; with
        // none it goes back to the main window.
        MoveTo(OwnerFor(modal != m_owner ? modal : nullptr));
    }
    // The event is passed on in either case, so the dialog still gets its own Hide.
    return QWidget::eventFilter(watched, event);
}
