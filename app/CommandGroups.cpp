#include "app/CommandGroups.h"

#include "app/FileCommands.h"
#include "app/HelpCommands.h"
#include "app/MainFrame.h"
#include "app/ProgrammerCommands.h"
#include "app/SettingsCommands.h"
#include "app/ToolCommands.h"
#include "app/ViewCommands.h"

// One line a group, each defined in the file of its part of the program.
void RegisterCommandGroups(CMainFrame& frame) {
    RegisterFileCommands(frame);
    RegisterToolCommands(frame);
    RegisterProgrammerCommands(frame);
    RegisterSettingsCommands(frame);
    RegisterViewCommands(frame);
    RegisterHelpCommands(frame);
}
