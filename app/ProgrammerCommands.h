#pragma once
// The programmer commands of the main window (buttons of the programmer bar, the Programmer
// menu and their accelerators), dispatched to the controller of the connected family.

class CMainFrame;
class IScriptController;

void RegisterProgrammerCommands(CMainFrame& frame);
// The controller of the connected family that runs its scripts; null for a family without
// scripts, or whose controller this version does not have.
IScriptController* ScriptControllerOf(CMainFrame& frame);
