/*
 * Connects the object view's command ids to the main window. A table gives each id a function to
 * run and a rule for when it is enabled, and the loop at the end wraps both so that the view is
 * looked up at each call, not at registration. With no object window current, the command does
 * nothing and its rule answers false. The wrappers copy their functions out of the table, which
 * ends with this call, but refer to the frame, which must outlive them.
 */
#include "app/ViewCommands.h"

#include "app/ChildFrameObj.h"
#include "app/LogoMdiClient.h"
#include "app/MainFrame.h"
#include "buffer/ObjDoc.h"
#include "ui/CommandTable.h"
#include "view/ObjView.h"
#include "view/ObjViewCommands.h"

#include <QAction>

#include <functional>

namespace {

// A command of the active object window's view, with its rule; disabled without one.
struct ViewCommand {
    int id;
    std::function<void(CObjView&)> run;
    std::function<bool(CObjView&)> enabled;
};

// This still needs an object window: the wrapper tests for a view before it asks the rule.
bool Always(CObjView&) { return true; }

// A command of the view's Edit commands, with its rule.
template <class Run, class Rule> ViewCommand EditCommand(int id, Run run, Rule rule) {
    // Both lambdas hold pointers to members and apply them to the commands object of the view
    // passed in, so one entry serves whichever window is current.
    return {id, [run](CObjView& view) { (view.Commands().*run)(); },
            [rule](CObjView& view) { return (view.Commands().*rule)(); }};
}

} // namespace

void RegisterViewCommands(CMainFrame& frame) {
    auto activeView = [&frame]() -> CObjView* {
        // currentSubWindow keeps its answer while another top-level window is active, where
        // activeSubWindow would give null. The cast gives null both for no window and for one of
        // another kind.
        auto* window = qobject_cast<CChildFrameObj*>(frame.Workspace().currentSubWindow());
        return window ? window->GetView() : nullptr;
    };
    using C = CObjViewCommands;
    const ViewCommand commands[] = {
        {ID_EDIT_TOGGLE_EDIT_MODE, &CObjView::OnEditToggleEditMode,
         [&frame](CObjView& view) {
             // The item says which column it switches to.
             const QString text = QString::fromStdString(view.Model().ToggleColumnText());
             // Asking the rule therefore also renames the action. Only the part before a tab
             // becomes the label: "A\tB" gives "A", and a text without a tab is used whole.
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
        EditCommand(ID_EDIT_COPY, &C::OnEditCopy, &C::CanCopy),
        EditCommand(ID_EDIT_PASTE, &C::OnEditPaste, &C::CanPaste),
        EditCommand(ID_EDIT_PATTERN_PASTE, &C::OnEditPatternPaste, &C::CanPatternPaste),
        EditCommand(ID_EDIT_PASTE_SPECIAL, &C::OnEditPasteSpecial, &C::CanPasteSpecial),
        EditCommand(ID_EDIT_PATCH, &C::OnEditPatch, &C::CanPatch),
        EditCommand(ID_EDIT_FILL_BLOCK, &C::OnEditFillBlock, &C::CanFill),
        EditCommand(ID_EDIT_REVERSE_VALUES, &C::OnEditReverseValues, &C::CanRearrange),
        EditCommand(ID_EDIT_ARRANGE_BITS, &C::OnEditArrangeBits, &C::CanRearrange),
        EditCommand(ID_EDIT_CHECKSUM_BLOCK, &C::OnEditChecksumBlock, &C::CanChecksum),
        EditCommand(ID_EDIT_FIND, &C::OnEditFind, &C::CanFind),
        EditCommand(ID_EDIT_FIND_NEXT, &C::OnEditFindNext, &C::CanFindNext),
        EditCommand(ID_EDIT_GOTO, &C::OnEditGoto, &C::CanGoto),
    };
    for (const ViewCommand& c : commands)
        frame.SetHandler(
            c.id,
            [activeView, run = c.run] {
                CObjView* view = activeView();
                if (!view)
                    return;
                // The window works on its file as it is now: another program may have saved
                // over it while the window kept the focus.
                view->GetDocument().FollowFileOnDisk(CObjDoc::Follow::Ask);
                run(*view);
            },
            [activeView, enabled = c.enabled] {
                CObjView* view = activeView();
                // The rules take a reference, so the null test has to come first.
                return view && enabled(*view);
            });
}
