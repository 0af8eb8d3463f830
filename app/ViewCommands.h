#pragma once
// The object view's commands of the main window: the edit mode's column switch, the block
// commands, the clipboard and patches, find and go to, Undo, and printing of the active object
// window.

class CMainFrame;

enum ViewCommandId : int {
    ID_EDIT_GOTO = 32822,
    ID_EDIT_PATCH = 32824,
    ID_EDIT_TOGGLE_EDIT_MODE = 32827,
    ID_EDIT_DEFINE_BLOCK = 32829,
    ID_EDIT_KILL_BLOCK = 32834,
    ID_EDIT_FILL_BLOCK = 32836,
    ID_EDIT_ADD_PAGE = 32838,
    ID_EDIT_SELECT_ALL = 32842,
    ID_EDIT_CHECKSUM_BLOCK = 32846,
    ID_EDIT_ARRANGE_BITS = 32848,
    ID_EDIT_PATTERN_PASTE = 32871,
    ID_EDIT_REVERSE_VALUES = 32881,
    ID_EDIT_FIND_NEXT = 32885,
    ID_EDIT_COPY = 57634,
    ID_EDIT_FIND = 57636,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_PASTE_SPECIAL = 57639,
    ID_EDIT_UNDO = 57643,
};

void RegisterViewCommands(CMainFrame& frame);
