#include "app/ViewCommands.h"

#include "app/ChildFrameObj.h"
#include "app/CommandTable.h"
#include "app/LogoMdiClient.h"
#include "app/MainFrame.h"
#include "view/ObjView.h"

#include <QAction>

#include <functional>

namespace {

// A command of the active object window's view, with its rule; disabled without one.
struct ViewCommand {
    int id;
    void (CObjView::*run)();
    std::function<bool(CObjView&)> enabled;
};

bool Always(CObjView&) { return true; }

} // namespace

void RegisterViewCommands(CMainFrame& frame) {
    auto activeView = [&frame]() -> CObjView* {
        auto* window = qobject_cast<CChildFrameObj*>(frame.Workspace().currentSubWindow());
        return window ? window->GetView() : nullptr;
    };
    const ViewCommand commands[] = {
        {ID_EDIT_TOGGLE_EDIT_MODE, &CObjView::OnEditToggleEditMode,
         [&frame](CObjView& view) {
             // The item says which column it switches to.
             const QString text = QString::fromStdString(view.Model().ToggleColumnText());
             frame.Action(ID_EDIT_TOGGLE_EDIT_MODE)->setText(text.section('\t', 0, 0));
             return view.Model().CanToggleColumn();
         }},
        {ID_EDIT_DEFINE_BLOCK, &CObjView::OnEditDefineBlock, Always},
        {ID_EDIT_SELECT_ALL, &CObjView::OnEditSelectAll, Always},
        {ID_EDIT_ADD_PAGE, &CObjView::OnEditAddPage,
         [](CObjView& view) { return view.Model().CanAddPage(); }},
        {ID_EDIT_KILL_BLOCK, &CObjView::OnEditKillBlock,
         [](CObjView& view) { return view.Model().CanKillBlock(); }},
        {ID_EDIT_UNDO, &CObjView::OnEditUndo,
         [](CObjView& view) { return view.Model().CanUndo(); }},
    };
    for (const ViewCommand& c : commands)
        frame.SetHandler(
            c.id,
            [activeView, run = c.run] {
                if (CObjView* view = activeView())
                    (view->*run)();
            },
            [activeView, enabled = c.enabled] {
                CObjView* view = activeView();
                return view && enabled(*view);
            });
}
