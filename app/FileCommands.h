#pragma once
// The main window's file, window and file-comparison commands: New, Open, Close, Save, Save
// As, printing and sending reports, Exit, the window arrangement and Close All commands, the
// toolbars, Compare Files, Merge Files and Block To New File.

class CMainFrame;

void RegisterFileCommands(CMainFrame& frame);
