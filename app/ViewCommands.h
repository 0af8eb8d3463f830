#pragma once
// The object view's commands of the main window: the edit mode's column switch, the block
// commands, the clipboard and patches, find and go to, Undo, and printing of the active object
// window.

#include "ui/CommandId.h"

class CMainFrame;

void RegisterViewCommands(CMainFrame& frame);
