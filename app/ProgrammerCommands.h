#pragma once
// The programmer commands of the main window (buttons of the programmer bar, the Programmer
// menu and their accelerators), dispatched to the controller of the connected family.

class CMainFrame;

void RegisterProgrammerCommands(CMainFrame& frame);
