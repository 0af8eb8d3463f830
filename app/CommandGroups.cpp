#include "app/CommandGroups.h"

#include "app/FileCommands.h"
#include "app/MainFrame.h"
#include "app/ToolCommands.h"

// One line a group, each defined in the file of its part of the program.
void RegisterCommandGroups(CMainFrame& frame) {
    RegisterFileCommands(frame);
    RegisterToolCommands(frame);
}
