#pragma once
// The main window's help commands: Help > Index (the manual's contents), F1 (the topic of the
// active document window, or of the main window) and "What's This?" (the topic of whatever
// is clicked next). Device Note is a programmer command (ProgrammerCommands.h).

class CMainFrame;

void RegisterHelpCommands(CMainFrame& frame);
