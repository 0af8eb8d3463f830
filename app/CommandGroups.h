#pragma once
// The commands of each part of the program join the main window here: each group is a
// function that gives the window its handlers and their rules (CMainFrame::SetHandler).

class CMainFrame;

void RegisterCommandGroups(CMainFrame& frame);
