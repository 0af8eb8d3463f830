#pragma once
// The main window's tools and help commands: the calculator, the object-file editor, event
// logging with the problem report, the tip of the day and the About box.

class CMainFrame;

void RegisterToolCommands(CMainFrame& frame);
