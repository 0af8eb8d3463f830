#pragma once
// Edit > Compare Files and Edit > Merge Files of the main window: two open data documents
// chosen in their dialog are compared into a new report window, or merged byte by byte into a
// new object window.

class CMainFrame;

enum CompareMergeCommandId : int {
    ID_EDIT_COMPARE_FILES = 32854,
    ID_EDIT_MERGE_FILES = 32869,
};

void RegisterCompareMergeCommands(CMainFrame& frame);
