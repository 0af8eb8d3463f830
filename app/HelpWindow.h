#pragma once
// The manual's window: the pages compiled into the program (resources/help/) in a browser
// with Back, Forward and Contents, and an index of the pages' titles and key words beside it.
// There is one help window. It stays usable while a modal dialog is up: it joins the dialog
// that asked for it, and goes back to the main window when that dialog closes.

#include <QPointer>
#include <QWidget>

#include <cstdint>

class QLineEdit;
class QListWidget;
class QTextBrowser;

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the manual at the topic of a help context, in front of the window in use.
    static CHelpWindow& Open(uint32_t context);
    // Opens the manual at a page of its own ("file.html" or "file.html#anchor").
    static CHelpWindow& OpenPage(const QString& page);
    // The help window while there is one.
    static CHelpWindow* Current();

    // The page shown, as "file.html" or "file.html#anchor"; empty for a missing topic.
    QString Page() const;
    // The title of the text shown.
    QString Title() const;
    QTextBrowser* Browser() const { return m_browser; }
    QListWidget* Index() const { return m_index; }

    // The page that opens the manual, and the page of a note that the manual lacks.
    static constexpr const char* kContents = "index.html";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CHelpWindow(QWidget* parent);
    static CHelpWindow& Shown();
    void ShowPage(const QString& page);
    void ShowMissing(uint32_t context);
    void BuildIndex();
    void FilterIndex(const QString& text);
    // Makes the window a child of the modal dialog in use, if any, so that the dialog does
    // not block it; back under the main window when that dialog goes.
    void JoinActiveWindow();
    // Whether the widget is this window or lies in it, through any number of windows.
    bool Holds(const QWidget* widget) const;
    // The window to join while that modal dialog is up (none: the main window).
    QWidget* OwnerFor(QWidget* modal) const;
    void MoveTo(QWidget* owner);
    void UpdateTitle();

    QTextBrowser* m_browser = nullptr;
    QLineEdit* m_filter = nullptr;
    QListWidget* m_index = nullptr;
    QPointer<QWidget> m_owner;
};
