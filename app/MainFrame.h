#pragma once
// The main window. It owns for the whole run everything that is not a document: the bars,
// the workspace with the document windows, the programmer link, the controllers and the
// event log. It connects to the programmer, remembers the family and model that answered,
// routes every command by its identifier, and saves the user's environment when it closes.

#include "controllers/GarnetCtrl.h"
#include "controllers/HalcyonCtrl.h"
#include "controllers/PelicanCtrl.h"
#include "controllers/VireoCtrl.h"
#include "link/ComPort.h"

#include <QMainWindow>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class CDocManager;
class CLog;
class CLogoMdiClient;
class CMainStatusBar;
class CProgBar;
class CRecentFiles;
class QAction;
class QDockWidget;
class QMenu;
class QToolBar;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // ---- The programmer ------------------------------------------------------------------------
    // Chooses the link (or takes the mode already chosen), identifies the programmer and
    // starts its family's controller; the connection mode.
    int ConnectProgrammer(int chosenMode = 0);
    // Keeps the family's settings (its device among them) when a programmer is connected or
    // simulated, shuts the family's controller down and takes the link off line; 3. The next
    // connection shows the device again once it is in use.
    int DisconnectProgrammer();
    // Programmer > Comms Mode: asks for the connection first; Escape leaves the one in use as
    // it was, Abort closes the program, any other choice replaces the connection.
    void RestartComms();
    // One look at a USB programmer's adapter (the window does it at every idle update): a loss
    // shows in the status bar, and the programmer's own adapter plugged in again is offered
    // for reconnection.
    void WatchProgrammer();
    // A program that runs the script of its command line and then closes asks nothing of its
    // own: no reconnection is offered, before or after the run (nobody would answer).
    void OfferNoReconnection() { m_offerReconnection = false; }
    CComPort& GetComPort() { return m_comPort; }
    CVireoCtrl& Vireo() { return m_vireo; }
    CHalcyonCtrl& Halcyon() { return m_halcyon; }
    CGarnetCtrl& Garnet() { return m_garnet; }
    CPelicanCtrl& Pelican() { return m_pelican; }
    // The controller of the family in force; null for a family this program has none for.
    IProgrammerController* Controller();
    // The controller of a family; null for a number that is no programmer family's row.
    IProgrammerController* ControllerOf(int family) const;

    // ---- Windows and commands ------------------------------------------------------------------
    CDocManager& Documents() { return *m_documents; }
    CMainStatusBar& StatusBar() { return *m_statusBar; }
    CProgBar& ProgrammerBar() { return *m_progBar; }
    CLogoMdiClient& Workspace() { return *m_workspace; }
    CRecentFiles& RecentFiles() { return *m_recent; }
    // The action of a command identifier; null for an unknown one.
    QAction* Action(int id) const;
    // Runs a command as its menu item, button or key would.
    void RunCommand(int id);
    // Works out again which commands are enabled.
    void UpdateCommands();
    // A command the user chose (a menu, a toolbar, a key): run now, or once the command that
    // runs has ended.
    void Choose(int id);
    // The programmer was pulled out as the connection identified it (said once, as unplugged).
    bool ProgrammerLostAtConnection() const { return m_lostAtConnection; }
    // A command given by the user is running (it may be dispatching events as it works).
    bool IsRunningCommand() const { return m_commandsRunning > 0; }
    // The menu bar of the kind of window that is active now. Each kind's menus are made once
    // and only swapped in and out: a menu's command may be what changed the active window.
    void ShowMenusFor(int bar);
    // The list of open windows of the Window menu, with Ctrl+F6.
    class CWindowMenu& WindowMenu() {
        return *m_windowMenu;
    }

    // Opens the files of a drop from the desktop.
    void OpenDroppedFiles(const class QMimeData& data);
    // A handler for a command, with the rule that says whether it is enabled (always when
    // none is given). Commands without a handler stay disabled.
    void SetHandler(int id, std::function<void()> handler, std::function<bool()> enabled = {});
    // What a rule decides: enabled or not, or nothing to leave the command as it is; with a
    // reason the user is shown in the prompt of a command that is disabled, and a tooltip and
    // a status-bar prompt of its own in place of the command's.
    struct CommandEnable {
        std::optional<bool> enabled;
        std::string whyNot;
        std::string tip = {};
        std::string prompt = {};
    };
    void SetHandlerWithRule(int id, std::function<void()> handler,
                            std::function<CommandEnable()> rule);
    // The rule of a command's check mark; the command shows one from then on.
    void SetCheckRule(int id, std::function<bool()> checked);
    QToolBar* StandardToolbar() { return m_standardBar; }
    QToolBar* EditToolbar() { return m_editBar; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The program comes back to the user: the active object window looks at its file.
    void changeEvent(QEvent* event) override;
    // Files dropped from the desktop open as documents.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Goes on with the connection mode selected and its port open: identifies the programmer
    // on line, starts its controller and follows its adapter; the mode in force.
    int TakeConnection(int selected);
    void ConnectOnLine();
    // The command's handler and rule: enabled or not, or nothing to leave it as it is.
    CommandEnable EvaluateRule(int id) const;
    void StartController();
    // Connects again to the programmer whose adapter came back, without asking how.
    void ReconnectProgrammer();
    // Whether the user wants the programmer whose adapter came back connected again.
    bool AskToReconnect();
    // What a command says while the adapter in use is unplugged: whether it is back, and
    // what became of the offer to reconnect.
    std::string LossText();
    void StopController();
    // On line or in demo mode, the family's settings become the current ones.
    void SaveFamilySettings();
    void CreateActions();
    void CreateBars();
    void CreateShellHandlers();
    // The menus of every kind of window, once.
    void BuildMenuBars();
    // A menu and its submenus, owned by parent.
    QMenu* BuildMenu(const QString& title, const std::vector<struct MenuEntry>& entries,
                     QWidget* parent);
    // The Recent Files submenu, which every File menu shares, and its entries.
    void BuildRecentFiles();
    void FillRecentFiles();
    void ActiveWindowChanged();
    // The active object window, if any, looks at its file on disk.
    void LookAtActiveFile();
    // The kept placement, or the first start's, whole on the screen.
    void RestorePlacement();
    // The rectangle moved, and made smaller if it must, so that the window lies whole on the
    // screen it is mostly on.
    QRect FittedOnScreen(QRect wanted) const;
    void SavePlacement();
    // The window title: the program and its version, then the active document's name.
    void UpdateTitle();

    std::unique_ptr<CLog> m_log;
    CComPort m_comPort;
    CVireoCtrl m_vireo;
    CHalcyonCtrl m_halcyon;
    CGarnetCtrl m_garnet;
    CPelicanCtrl m_pelican;
    // The controllers above by their family's number, FAMILY_NONE's left empty.
    std::array<IProgrammerController*, kFamilyCount> m_controllers{};
    std::unique_ptr<class CAdapterWatch> m_adapterWatch;
    CLogoMdiClient* m_workspace = nullptr;
    std::unique_ptr<CDocManager> m_documents;
    std::unique_ptr<CRecentFiles> m_recent;
    CMainStatusBar* m_statusBar = nullptr;
    CProgBar* m_progBar = nullptr;
    // Whether the first showing brought the window whole onto its screen.
    bool m_fittedOnScreen = false;
    QDockWidget* m_progDock = nullptr;
    QToolBar* m_standardBar = nullptr;
    QToolBar* m_editBar = nullptr;
    std::map<int, QAction*> m_actions;
    std::map<int, std::function<void()>> m_handlers;
    std::map<int, std::function<CommandEnable()>> m_enablers;
    std::map<int, std::function<bool()>> m_checkers;
    // The menus of each kind of window (MenuLayout::Bar), in the order the bar shows them.
    std::array<std::vector<QMenu*>, 3> m_menuBars;
    QMenu* m_recentMenu = nullptr;
    std::vector<QAction*> m_recentEntries;
    class CWindowMenu* m_windowMenu = nullptr;
    // Follows the active window's title into the caption.
    QMetaObject::Connection m_titleWatch;
    int m_menusFor = -1;
    int m_commandsRunning = 0;
    bool m_lostAtConnection = false;
    // Commands chosen while another ran, to run once it has ended, in order.
    std::deque<int> m_chosenMeanwhile;
    // The window was asked to close while a command worked.
    bool m_closeAfterCommand = false;
    bool m_offerReconnection = true;
    bool m_closing = false;
};

// The program's main window; null before it is created.
CMainFrame* MainFrame();
// Whether something holds the program now: a modal window (a device operation, a dialog), a
// command that has not ended or a script run.
bool ProgramBusy();
// Its recent-file list; null without a main window.
CRecentFiles* MainFrameRecentFiles();
