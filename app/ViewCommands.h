#pragma once
// The object view's commands of the main window: the edit mode's column switch, the block
// commands, Undo, and printing of the active object window.

class CMainFrame;

enum ViewCommandId : int {
    ID_EDIT_TOGGLE_EDIT_MODE = 32827,
    ID_EDIT_DEFINE_BLOCK = 32829,
    ID_EDIT_KILL_BLOCK = 32834,
    ID_EDIT_ADD_PAGE = 32838,
    ID_EDIT_SELECT_ALL = 32842,
    ID_EDIT_UNDO = 57643,
};

void RegisterViewCommands(CMainFrame& frame);
