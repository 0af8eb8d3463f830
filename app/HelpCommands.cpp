#include "app/HelpCommands.h"

#include "app/HelpKeys.h"
#include "app/HelpTopics.h"
#include "app/MainFrame.h"
#include "platform/UiServices.h"
#include "ui/CommandTable.h"

#include <QAction>
#include <QWhatsThis>

void RegisterHelpCommands(CMainFrame& frame) {
    frame.SetHandler(ID_HELP_INDEX, [] { ShowContextHelp(CHelpTopics::kIndex); });
    frame.SetHandler(ID_HELP, [&frame] { ShowContextHelp(CHelpKeys::ContextOfWindow(&frame)); });
    frame.SetHandler(ID_HELP_CONTEXT, [] { QWhatsThis::enterWhatsThisMode(); });
    // No menu lists F1's command: the window holds it for its key.
    if (QAction* help = frame.Action(ID_HELP))
        frame.addAction(help);
}
