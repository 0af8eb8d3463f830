#include "app/MainFrame.h"
#include "app/ShellSources.h"

#include "app/AdapterWatch.h"
#include "app/ChildFrameObj.h"
#include "app/ChildFrameRprt.h"
#include "app/CommandGroups.h"
#include "app/DocManager.h"
#include "app/LogoMdiClient.h"
#include "app/MainStatusBar.h"
#include "app/MenuLayout.h"
#include "app/MenuPromptStyle.h"
#include "app/ModelIdentity.h"
#include "app/ProgBar.h"
#include "app/ToolbarRows.h"
#include "app/WindowMenu.h"
#include "app/WindowPlacement.h"
#include "buffer/FileDefaults.h"
#include "buffer/FileDialogs.h"
#include "buffer/ObjDoc.h"
#include "controllers/ScriptController.h"
#include "devices/DeviceStatusText.h"
#include "link/DemoModeDlg.h"
#include "link/DirectCommsDlg.h"
#include "link/HostProt.h"
#include "link/LinkMessages.h"
#include "platform/Log.h"
#include "platform/Profile.h"
#include "platform/ProgrammerFamilies.h"
#include "platform/Request.h"
#include "platform/ShellState.h"
#include "platform/StopRequest.h"
#include "platform/StringTable.h"
#include "platform/Termination.h"
#include "platform/TextUtil.h"
#include "platform/UiServices.h"
#include "platform/Version.h"
#include "ui/CommandIcons.h"
#include "ui/CommandTable.h"
#include "ui/RecentFiles.h"
#include "ui/SvgPicture.h"
#include "view/ObjView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {

CMainFrame* g_mainFrame = nullptr;

// The identity text holds at most this much; a longer answer is no programmer of ours.
constexpr size_t kIdentityLimit = 31;
constexpr uint32_t kWrongProgrammer = 174;

// How often the commands' enabled states are worked out again while nothing happens.
constexpr int kIdleUpdateMs = 250;
constexpr uint32_t kProgramTitle = 57344;
// The window at its first start, and what is left around it on the screen for the window
// manager's frame: its title bar above, its borders at the sides and below.
constexpr QSize kFirstSize(1000, 700);
constexpr QMargins kFrameAllowance(8, 40, 8, 8);

// Whether a kept rectangle is one a window could have had: a size above nothing, on a plane
// of coordinates no screen goes beyond.
bool KeptRectangleUsable(const WindowPlacement& placement) {
    constexpr int kFarthest = 1 << 20;
    for (const int edge : {placement.left, placement.top, placement.right, placement.bottom})
        if (edge < -kFarthest || edge > kFarthest)
            return false;
    return placement.right > placement.left && placement.bottom > placement.top;
}

QString PromptOf(int id, bool tooltip) {
    const std::string text = LoadString(static_cast<uint32_t>(id));
    const size_t newline = text.find('\n');
    if (newline == std::string::npos)
        return tooltip ? QString() : QString::fromStdString(text);
    return QString::fromStdString(tooltip ? text.substr(newline + 1) : text.substr(0, newline));
}

QString Caption(const CommandRow& row) { return QString::fromUtf8(row.caption).trimmed(); }

} // namespace

CMainFrame* MainFrame() { return g_mainFrame; }

bool ProgramBusy() {
    IScriptLanguage* scripts = GetScriptLanguage();
    return QApplication::activeModalWidget() || (scripts && scripts->IsRunning()) ||
           (g_mainFrame && g_mainFrame->IsRunningCommand());
}

CRecentFiles* MainFrameRecentFiles() { return g_mainFrame ? &g_mainFrame->RecentFiles() : nullptr; }

CMainFrame::CMainFrame()
    : m_log(std::make_unique<CLog>()), m_adapterWatch(std::make_unique<CAdapterWatch>()) {
    g_mainFrame = this;
    // Each controller stands at its own family's number: the commands of a family find it.
    for (IProgrammerController* controller :
         std::initializer_list<IProgrammerController*>{&m_vireo, &m_halcyon, &m_garnet, &m_pelican})
        if (IsProgrammerFamily(controller->Family()))
            m_controllers[static_cast<size_t>(controller->Family())] = controller;
    setObjectName("mainFrame");
    CSvgPicture::RegisterPictures();
    setWindowIcon(QIcon(":/pictures/qel.svg"));
    SetEventLog(m_log.get());
    SetMainComPort(&m_comPort);
    m_comPort.SetLossText([this] { return LossText(); });
    // Every wait of a run that needs the programmer ends when it is unplugged.
    SetProgrammerLossCheck([this] { return m_comPort.IsAdapterLost(); });
    m_workspace = new CLogoMdiClient(this);
    setCentralWidget(m_workspace);
    m_documents = std::make_unique<CDocManager>(*m_workspace);
    m_recent = std::make_unique<CRecentFiles>();
    m_recent->Load();
    m_documents->onOpened = [this](const std::string& path) { m_recent->Add(path); };
    m_recent->onChange = [this] { FillRecentFiles(); };
    InstallShellSources(*m_documents, *this);
    CreateActions();
    CreateBars();
    m_windowMenu = new CWindowMenu(*m_workspace, *this);
    BuildMenuBars();
    CreateShellHandlers();
    RegisterCommandGroups(*this);
    connect(m_workspace, &QMdiArea::subWindowActivated, this, [this] { ActiveWindowChanged(); });
    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, [this] {
        UpdateCommands();
        WatchProgrammer();
    });
    idle->start(kIdleUpdateMs);
    ShowMenusFor(MenuLayout::NO_DOCUMENT);
    setAcceptDrops(true);
    RestorePlacement();
    UpdateTitle();
    UpdateCommands();
}

CMainFrame::~CMainFrame() {
    // Closing the windows must not run the rules that look at them.
    disconnect(m_workspace, nullptr, this, nullptr);
    m_enablers.clear();
    m_checkers.clear();
    m_handlers.clear();
    RemoveShellSources();
    m_documents.reset();
    SetProgrammerLossCheck(nullptr);
    SetMainComPort(nullptr);
    SetEventLog(nullptr);
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

// ---- Actions, menus and bars -------------------------------------------------------------------

void CMainFrame::CreateActions() {
    for (const CommandRow& row : CommandTable::Rows()) {
        auto* action = new QAction(Caption(row), this);
        action->setObjectName(QString("command%1").arg(row.id));
        action->setData(row.id);
        action->setStatusTip(PromptOf(row.id, false));
        const QString tip = PromptOf(row.id, true);
        action->setToolTip(tip.isEmpty() ? QString(Caption(row)).remove('&') : tip);
        if (row.keys) {
            QList<QKeySequence> keys;
            for (const QString& key : QString(row.keys).split(';'))
                keys << QKeySequence(key);
            action->setShortcuts(keys);
        }
        action->setIcon(CommandIcons::ForCommand(row));
        action->setIconVisibleInMenu(false);
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, [this, id = row.id] { Choose(id); });
        m_actions[row.id] = action;
    }
}

QAction* CMainFrame::Action(int id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::CreateBars() {
    auto makeToolbar = [this](const char* name, const QString& title, const std::vector<int>& ids) {
        auto* bar = addToolBar(title);
        bar->setObjectName(name);
        bar->setIconSize(QSize(24, 24));
        for (int id : ids) {
            if (id == 0)
                bar->addSeparator();
            else if (QAction* action = Action(id))
                bar->addAction(action);
        }
        return bar;
    };
    m_standardBar =
        makeToolbar("standardToolbar", "Standard functions", MenuLayout::StandardToolbar());
    m_editBar = makeToolbar("editToolbar", "Edit functions", MenuLayout::EditToolbar());
    new CToolbarRows(*this, *m_standardBar, *m_editBar);

    m_statusBar = new CMainStatusBar(this);
    setStatusBar(m_statusBar);

    m_progBar = new CProgBar(m_actions, this);
    m_progBar->serialArmed = [this] {
        IProgrammerController* controller = Controller();
        return controller && controller->SerialArmed();
    };
    m_progBar->specialArmed = [this] {
        IProgrammerController* controller = Controller();
        return controller && controller->SpecialArmed();
    };
    m_progBar->onHiddenTest = [] {
        CDirectCommsDlg test;
        test.DoModal();
    };
    m_progDock = new QDockWidget(this);
    m_progDock->setObjectName("programmerBarDock");
    m_progDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_progDock->setTitleBarWidget(new QWidget(m_progDock));
    m_progDock->setWidget(m_progBar);
    addDockWidget(Qt::LeftDockWidgetArea, m_progDock);
}

void CMainFrame::BuildMenuBars() {
    BuildRecentFiles();
    for (int bar : {MenuLayout::NO_DOCUMENT, MenuLayout::OBJECT_WINDOW, MenuLayout::REPORT_WINDOW})
        for (const MenuTitle& title : MenuLayout::Menus(static_cast<MenuLayout::Bar>(bar)))
            m_menuBars[bar].push_back(
                BuildMenu(QString::fromStdString(title.title), title.entries, this));
}

QMenu* CMainFrame::BuildMenu(const QString& title, const std::vector<MenuEntry>& entries,
                             QWidget* parent) {
    auto* menu = new QMenu(title, parent);
    menu->setStyle(CMenuPromptStyle::Instance());
    for (const MenuEntry& entry : entries) {
        if (!entry.title.empty())
            menu->addMenu(BuildMenu(QString::fromStdString(entry.title), entry.entries, menu));
        else if (entry.id == 0)
            menu->addSeparator();
        else if (entry.id == ID_FILE_RECENT)
            menu->addMenu(m_recentMenu);
        else if (entry.id == ID_WINDOW_LIST)
            m_windowMenu->AttachTo(*menu);
        else if (QAction* action = Action(entry.id))
            menu->addAction(action);
    }
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
    return menu;
}

void CMainFrame::BuildRecentFiles() {
    m_recentMenu = new QMenu("Recent &Files", this);
    m_recentMenu->setObjectName("recentFiles");
    m_recentMenu->setStyle(CMenuPromptStyle::Instance());
    // The entries stay for the program's life and take their file when chosen: the list may
    // change from one of its own entries while that entry's command runs.
    for (size_t i = 0; i < CRecentFiles::kSize; ++i) {
        QAction* open = m_recentMenu->addAction(QString());
        open->setObjectName(QString("recentFile%1").arg(i + 1));
        connect(open, &QAction::triggered, this, [this, i] {
            if (i >= m_recent->Files().size())
                return;
            const std::string path = m_recent->Files()[i];
            if (!m_documents->OpenDocumentFile(path))
                m_recent->Remove(path);
        });
        m_recentEntries.push_back(open);
    }
    FillRecentFiles();
}

void CMainFrame::FillRecentFiles() {
    const std::vector<std::string>& files = m_recent->Files();
    for (size_t i = 0; i < m_recentEntries.size(); ++i) {
        QAction* entry = m_recentEntries[i];
        const bool listed = i < files.size();
        entry->setVisible(listed);
        entry->setText(listed ? QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[i]))
                              : QString());
    }
    m_recentMenu->setEnabled(!files.empty());
}

void CMainFrame::ShowMenusFor(int bar) {
    if (bar == m_menusFor)
        return;
    m_menusFor = bar;
    // Only the bar's entries go; the menus themselves stay for the next time.
    menuBar()->clear();
    for (QMenu* menu : m_menuBars[bar])
        menuBar()->addMenu(menu);
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        LookAtActiveFile();
}

void CMainFrame::LookAtActiveFile() {
    if (auto* object = qobject_cast<CChildFrameObj*>(m_workspace->currentSubWindow()))
        object->GetView()->LookAtFileOnDisk();
}

void CMainFrame::ActiveWindowChanged() {
    QMdiSubWindow* active = m_workspace->currentSubWindow();
    // The window that comes forward shows its file as it is now.
    LookAtActiveFile();
    // The caption shows the active document's name and modified mark as they change.
    disconnect(m_titleWatch);
    if (active)
        m_titleWatch =
            connect(active, &QWidget::windowTitleChanged, this, [this] { UpdateTitle(); });
    if (!active)
        ShowMenusFor(MenuLayout::NO_DOCUMENT);
    else
        ShowMenusFor(qobject_cast<CChildFrameObj*>(active) ? MenuLayout::OBJECT_WINDOW
                                                           : MenuLayout::REPORT_WINDOW);
    UpdateTitle();
    UpdateCommands();
}

void CMainFrame::UpdateTitle() {
    QString title = QString::fromStdString(LoadString(kProgramTitle));
    if (QMdiSubWindow* active = m_workspace->currentSubWindow())
        title +=
            " - " +
            QString(active->windowTitle()).replace("[*]", active->isWindowModified() ? " *" : "");
    else
        title += " " + QString::fromStdString(VersionText(GetProgramVersion()));
    setWindowTitle(title);
}

// ---- Commands ----------------------------------------------------------------------------------

void CMainFrame::SetHandler(int id, std::function<void()> handler, std::function<bool()> enabled) {
    std::function<CommandEnable()> rule;
    if (enabled)
        rule = [enabled = std::move(enabled)] { return CommandEnable{enabled(), {}}; };
    SetHandlerWithRule(id, std::move(handler), std::move(rule));
}

void CMainFrame::SetHandlerWithRule(int id, std::function<void()> handler,
                                    std::function<CommandEnable()> rule) {
    m_handlers[id] = std::move(handler);
    if (rule)
        m_enablers[id] = std::move(rule);
    else
        m_enablers.erase(id);
}

void CMainFrame::SetCheckRule(int id, std::function<bool()> checked) {
    if (QAction* action = Action(id))
        action->setCheckable(true);
    m_checkers[id] = std::move(checked);
}

void CMainFrame::Choose(int id) {
    // A command never starts inside another: chosen while one works (its events dispatched),
    // it starts once that one has ended.
    if (m_commandsRunning > 0) {
        m_chosenMeanwhile.push_back(id);
        return;
    }
    RunCommand(id);
}

void CMainFrame::RunCommand(int id) {
    auto it = m_handlers.find(id);
    if (it == m_handlers.end() || !it->second)
        return;
    // The rule is asked now: the command may come before the next update of the actions.
    if (Action(id) && !EvaluateRule(id).enabled.value_or(Action(id)->isEnabled()))
        return;
    // What the user asked begins; a command that another runs belongs to that one.
    if (m_commandsRunning == 0)
        BeginRequest();
    {
        // A command may dispatch events as it works: what they would start waits until it ends.
        const QScopedValueRollback<int> running(m_commandsRunning, m_commandsRunning + 1);
        it->second();
    }
    UpdateCommands();
    // The window's close, asked while the command worked, is done now that it has ended.
    if (m_commandsRunning == 0 && m_closeAfterCommand) {
        m_closeAfterCommand = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
    if (m_commandsRunning == 0 && !m_chosenMeanwhile.empty())
        QTimer::singleShot(0, this, [this] {
            if (m_commandsRunning > 0 || m_chosenMeanwhile.empty())
                return;
            const int next = m_chosenMeanwhile.front();
            m_chosenMeanwhile.pop_front();
            RunCommand(next);
        });
}

CMainFrame::CommandEnable CMainFrame::EvaluateRule(int id) const {
    CommandEnable state{m_handlers.count(id) != 0, {}};
    if (state.enabled.value_or(false))
        if (auto rule = m_enablers.find(id); rule != m_enablers.end())
            state = rule->second();
    return state;
}

void CMainFrame::UpdateCommands() {
    for (auto& [id, action] : m_actions) {
        const CommandEnable state = EvaluateRule(id);
        if (state.enabled)
            action->setEnabled(*state.enabled);
        // A disabled command says why, when its rule knows, in its prompt and its tooltip. The
        // prompt then names the command as its tooltip does, short, so that the reason fits in
        // the status bar of a narrow window: what the command would do is of no use now.
        const QString why = QString::fromStdString(state.whyNot);
        const bool explain = !action->isEnabled() && !why.isEmpty();
        const QString prompt =
            state.prompt.empty() ? PromptOf(id, false) : QString::fromStdString(state.prompt);
        QString tip = state.tip.empty() ? PromptOf(id, true) : QString::fromStdString(state.tip);
        if (tip.isEmpty())
            tip = action->text().remove('&');
        action->setStatusTip(explain ? tip + " (" + why + ")" : prompt);
        action->setToolTip(explain ? tip + " (" + why + ")" : tip);
    }
    for (auto& [id, rule] : m_checkers)
        if (QAction* action = Action(id))
            action->setChecked(rule());
    for (QMdiSubWindow* window : m_workspace->subWindowList()) {
        if (auto* frame = qobject_cast<CChildFrameObj*>(window))
            frame->UpdateTitle();
        else if (auto* report = qobject_cast<CChildFrameRprt*>(window))
            report->UpdateTitle();
    }
    UpdateTitle();
}

void CMainFrame::CreateShellHandlers() {
    SetHandler(ID_PROG_COMMS_MODE, [this] { RestartComms(); });
}

// ---- The programmer ----------------------------------------------------------------------------

void CMainFrame::RestartComms() {
    EventLog().Write("> Restart Comms", LOG_LINE);
    const int chosen = m_comPort.AskConnectionMode();
    if (chosen == CComPort::kModeNotChosen)
        return;
    if (chosen == CONNECTION_ABORT) {
        // As Exit: a close the user cancels leaves the program as it was.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    DisconnectProgrammer();
    ConnectProgrammer(chosen);
}

int CMainFrame::ConnectProgrammer(int chosenMode) {
    uint32_t probe = 0;
    const int selected = m_comPort.SelectPort(probe, chosenMode);
    Shell().connectionMode = selected;
    if (selected == CONNECTION_ABORT)
        return CONNECTION_ABORT;
    // Lets the windows repaint after the connection dialogs, and nothing else: what the user
    // does meanwhile waits until the connection is taken.
    PaintPending();
    return TakeConnection(selected);
}

int CMainFrame::TakeConnection(int selected) {
    switch (selected) {
    case CONNECTION_ONLINE: ConnectOnLine(); break;
    case CONNECTION_DEMO: {
        CDemoModeDlg demo;
        demo.DoModal();
        if (demo.GetModel() == MODEL_NONE) {
            QTimer::singleShot(0, this, &QWidget::close);
            return CONNECTION_ABORT;
        }
        Shell().model = demo.GetModel();
        Shell().family = demo.GetFamily();
        m_statusBar->SetModeText("DEMO ");
        Shell().onLine = true;
        break;
    }
    default:
        m_statusBar->SetModeText("OFF LINE");
        Shell().onLine = false;
        break;
    }
    StartController();
    m_adapterWatch->Follow(m_comPort);
    const int mode = Shell().connectionMode;
    EventLog().Write(std::string("Mode = ") + (mode == CONNECTION_ONLINE    ? "On-line"
                                               : mode == CONNECTION_DEMO    ? "DEMO"
                                               : mode == CONNECTION_OFFLINE ? "OFF-LINE"
                                                                            : "INVALID"),
                     LOG_LINE);
    UpdateCommands();
    return mode;
}

void CMainFrame::ConnectOnLine() {
    CHostProt identification;
    identification.AttachPort(&m_comPort);
    ModelIdentity found;
    m_lostAtConnection = false;
    const uint64_t failures = m_comPort.LinkFailureCount();
    if (m_comPort.IsFoundByProbe()) {
        found = {MODEL_PELICAN, FAMILY_PELICAN};
    } else {
        // A text too long for the identity, or none at all, names no model.
        std::string identity;
        if (identification.GetIdent(identity) && identity.size() <= kIdentityLimit)
            found = IdentifyModel(identity);
    }
    if (found.model != MODEL_NONE) {
        Shell().model = found.model;
        Shell().family = found.family;
        m_statusBar->SetModeText(m_comPort.IsForced() ? "FORCED" : "ON LINE");
        Shell().onLine = true;
        return;
    }
    // A programmer pulled out as it was identified has been said to be unplugged, once: it is
    // no programmer of another kind, and the next start connects to it again as before.
    m_lostAtConnection = m_comPort.LinkFailureCount() != failures && m_comPort.IsAdapterLost();
    const int stored = GetProfileInt("Communications", "ComMode", CONNECTION_ONLINE);
    if (!m_lostAtConnection)
        ErrorBox(kWrongProgrammer);
    // The link is given up, so the next start asks again rather than reconnecting to it.
    m_comPort.GoOffLine();
    if (m_lostAtConnection)
        WriteProfileInt("Communications", "ComMode", stored);
    Shell().model = MODEL_NONE;
    Shell().family = FAMILY_VIREO;
    Shell().connectionMode = CONNECTION_OFFLINE;
    m_statusBar->SetModeText("OFF LINE");
    Shell().onLine = false;
}

void CMainFrame::StartController() {
    // Each family's controller joins here as it is built; until then its programmer is
    // identified and shown, and its commands stay disabled.
    // The status bar shows the device of the programmer now in force, which may have none
    // selected: never the one of the programmer before.
    if (IProgrammerController* controller = Controller())
        controller->Start(Shell().model);
    else
        DeviceStatusText().Clear();
    m_progBar->SetModel(Shell().model);
    m_progBar->RefreshSerialIndicator();
    m_progBar->RefreshSpecialIndicator();
}

IProgrammerController* CMainFrame::Controller() { return ControllerOf(Shell().family); }

IProgrammerController* CMainFrame::ControllerOf(int family) const {
    return IsProgrammerFamily(family) ? m_controllers[static_cast<size_t>(family)] : nullptr;
}

void CMainFrame::StopController() {
    if (IProgrammerController* controller = Controller())
        controller->Disconnect();
}

void CMainFrame::SaveFamilySettings() {
    const int mode = GetConnectionMode();
    if (mode != CONNECTION_ONLINE && mode != CONNECTION_DEMO)
        return;
    if (IProgrammerController* controller = Controller())
        controller->SaveModelSettings();
}

int CMainFrame::DisconnectProgrammer() {
    m_adapterWatch->Stop();
    // The device in use comes back with the next connection, which sends it to the programmer
    // again; until then none is shown or offered.
    SaveFamilySettings();
    StopController();
    DeviceStatusText().Clear();
    Shell().connectionMode = m_comPort.GoOffLine();
    Shell().onLine = false;
    m_statusBar->SetModeText("OFF LINE");
    m_progBar->SetModel(MODEL_NONE);
    return Shell().connectionMode;
}

std::string CMainFrame::LossText() {
    const std::string serial = Format("%06u", m_adapterWatch->Serial());
    const CAdapterWatch::Loss loss = m_adapterWatch->Situation(m_comPort);
    // A program that offers no reconnection says so: the adapter plugged in again does not
    // bring the programmer back to it.
    if (!m_offerReconnection)
        return loss == CAdapterWatch::Loss::Unplugged
                   ? LoadString(IDS_UNPLUGGED_NO_RECONNECTION)
                   : Format(LoadString(IDS_PLUGGED_AGAIN_NO_RECONNECTION).c_str(), serial.c_str());
    switch (loss) {
    case CAdapterWatch::Loss::Unplugged: return LoadString(IDS_PROGRAMMER_UNPLUGGED);
    case CAdapterWatch::Loss::Back:
        return Format(LoadString(IDS_RECONNECT_WAITING).c_str(), serial.c_str());
    case CAdapterWatch::Loss::Declined:
        return Format(LoadString(IDS_RECONNECT_DECLINED).c_str(), serial.c_str());
    case CAdapterWatch::Loss::NotReconnected:
        return Format(LoadString(IDS_RECONNECT_FAILED).c_str(), serial.c_str());
    }
    return LoadString(IDS_PROGRAMMER_UNPLUGGED);
}

void CMainFrame::WatchProgrammer() {
    // Never a question over a window that waits for an answer, nor in a script's run. A
    // program that offers no reconnection asks nothing: it only notes the return, at once.
    switch (m_adapterWatch->Look(m_comPort, !m_offerReconnection || !ProgramBusy())) {
    case CAdapterWatch::Event::Lost:
        EventLog().Write("Programmer unplugged", LOG_LINE);
        m_statusBar->SetModeText("UNPLUGGED");
        break;
    case CAdapterWatch::Event::Back:
        if (!m_offerReconnection) {
            EventLog().Write(Format("Programmer plugged in again (USB adapter, serial number "
                                    "%06u): not reconnected, this start runs the script of its "
                                    "command line",
                                    m_adapterWatch->Serial()),
                             LOG_LINE);
            break;
        }
        if (AskToReconnect())
            ReconnectProgrammer();
        else
            m_adapterWatch->Declined();
        break;
    case CAdapterWatch::Event::None: break;
    }
}

bool CMainFrame::AskToReconnect() {
    const std::string serial = Format("%06u", m_adapterWatch->Serial());
    return MessageBoxText(Format(LoadString(IDS_PROGRAMMER_PLUGGED_AGAIN).c_str(), serial.c_str()),
                          MsgButtons::YesNo, MsgIcon::Question) == IDYES;
}

void CMainFrame::ReconnectProgrammer() {
    EventLog().Write("> Reconnect", LOG_LINE);
    // Only the adapter the question named, as it is now: another plugged in meanwhile may
    // hold another programmer. Until one opens, the lost adapter stays as it was, and the
    // watch offers it again when it comes back.
    const uint32_t serial = m_adapterWatch->Serial();
    const std::string number = Format("%06u", serial);
    switch (m_comPort.ReopenAdapter(serial)) {
    case CComPort::Reopen::Opened: break;
    case CComPort::Reopen::Gone:
        EventLog().Write("Not reconnected: the adapter was unplugged again", LOG_LINE);
        m_adapterWatch->OfferAgain();
        ErrorBoxFormatted(Format(LoadString(IDS_RECONNECT_ADAPTER_GONE).c_str(), number.c_str()));
        return;
    case CComPort::Reopen::NotOpened:
        EventLog().Write("Not reconnected: the adapter did not open", LOG_LINE);
        m_adapterWatch->NotReconnected();
        ErrorBoxFormatted(Format(LoadString(IDS_RECONNECT_FAILED).c_str(), number.c_str()));
        return;
    }
    // The family's settings and device type are stored first, so the connection that follows
    // restores them as at a start.
    SaveFamilySettings();
    StopController();
    TakeConnection(CONNECTION_ONLINE);
}

// ---- Files from the desktop --------------------------------------------------------------------

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    OpenDroppedFiles(*event->mimeData());
    event->acceptProposedAction();
}

void CMainFrame::OpenDroppedFiles(const QMimeData& data) {
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            m_documents->OpenDocumentFile(url.toLocalFile().toStdString());
}

// ---- Closing -----------------------------------------------------------------------------------

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The settings a script changes are the run's alone: the window closes only after the
    // run has put the user's back, never in the middle of it.
    if (IScriptLanguage* scripts = GetScriptLanguage(); scripts && scripts->IsRunning()) {
        event->ignore();
        return;
    }
    // Nor in the middle of a command (a close from the title bar, let through by a window of
    // the command's): the window closes once it has ended.
    if (event->spontaneous() && m_commandsRunning > 0) {
        m_closeAfterCommand = true;
        event->ignore();
        return;
    }
    // The documents are settled first: a Cancel leaves the program running whole. A program
    // told to end asks nothing; the log keeps what was left unsaved.
    const bool ending = TerminationRequested();
    if (ending)
        for (CObjDoc* document : m_documents->ObjectDocuments())
            if (document->IsModified())
                EventLog().Write("Not saved, the program ends: " + document->GetTitle(), LOG_LINE);
    if (!m_closing && !m_documents->CloseAllDocuments(!ending)) {
        event->ignore();
        return;
    }
    m_closing = true;
    // The folder the file dialogs last used: the next start opens them there.
    WriteProfileString("Environment", "CurrentDir", FileDialogs::LastFolder());
    WriteProfileInt("Environment", "CurrentDrive", 0);
    FileDefaults().SaveSettings();
    SaveFamilySettings();
    StopController();
    SavePlacement();
    event->accept();
}

void CMainFrame::RestorePlacement() {
    // The kept placement on the screen it was on when that is still there, else the first
    // screen; the first start opens in the middle.
    const std::optional<WindowPlacement> placement = WindowPlacement::Load();
    QRect wanted(QPoint(), kFirstSize);
    if (placement && KeptRectangleUsable(*placement)) {
        wanted = QRect(placement->left, placement->top, placement->right - placement->left,
                       placement->bottom - placement->top);
    } else if (const QScreen* first = QGuiApplication::primaryScreen()) {
        wanted.moveCenter(first->availableGeometry().marginsRemoved(kFrameAllowance).center());
    }
    setGeometry(FittedOnScreen(wanted));
    if (placement && (placement->flags & WindowPlacement::kRestoreMaximised))
        setWindowState(windowState() | Qt::WindowMaximized);
}

QRect CMainFrame::FittedOnScreen(QRect wanted) const {
    // Whole on the screen: its frame too, which the window manager adds around it. Never
    // smaller than the bars it holds, which would make it larger again when shown.
    const QScreen* shown = QGuiApplication::screenAt(wanted.center());
    if (!shown)
        shown = QGuiApplication::primaryScreen();
    if (!shown)
        return wanted;
    const QRect available = shown->availableGeometry();
    QRect inside = available.marginsRemoved(kFrameAllowance);
    if (inside.isEmpty())
        inside = available;
    wanted.setSize(wanted.size().expandedTo(minimumSize()).boundedTo(inside.size()));
    wanted.moveLeft(std::clamp(wanted.left(), inside.left(),
                               std::max(inside.left(), inside.right() + 1 - wanted.width())));
    wanted.moveTop(std::clamp(wanted.top(), inside.top(),
                              std::max(inside.top(), inside.bottom() + 1 - wanted.height())));
    return wanted;
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The bars' least size is known once they are laid out for showing: the window is brought
    // whole onto its screen then, before it first appears.
    if (!m_fittedOnScreen && !isMaximized() && !isFullScreen()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        layout()->activate();
        const QRect fitted = FittedOnScreen(geometry());
        if (fitted != geometry())
            setGeometry(fitted);
    }
    m_fittedOnScreen = true;
}

void CMainFrame::SavePlacement() {
    WindowPlacement placement;
    const QRect normal = normalGeometry();
    placement.left = normal.left();
    placement.top = normal.top();
    placement.right = normal.right() + 1;
    placement.bottom = normal.bottom() + 1;
    placement.showCommand = isMaximized() ? 3 : 1;
    if (isMaximized())
        placement.flags |= WindowPlacement::kRestoreMaximised;
    placement.Save();
}
