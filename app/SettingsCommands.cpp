/*
 * Ties the settings commands to the windows that carry them out. Most handlers build a dialog
 * object and a window around it on the stack, then run the window modally, so both last for one
 * showing. Current File goes through the active object document instead, and the sheet function
 * registered here gives that document its window.
 */
#include "app/SettingsCommands.h"

#include "app/DocManager.h"
#include "app/MainFrame.h"
#include "buffer/CurProp.h"
#include "buffer/DocServices.h"
#include "buffer/FFPropSheet.h"
#include "buffer/FileColoursDlg.h"
#include "buffer/FileDefaultsDlg.h"
#include "buffer/FileExtDlg.h"
#include "buffer/ObjDoc.h"
#include "buffer/ui/CurPropWindow.h"
#include "buffer/ui/FFPropSheetWindow.h"
#include "buffer/ui/FileColoursWindow.h"
#include "buffer/ui/FileDefaultsWindow.h"
#include "buffer/ui/FileExtWindow.h"
#include "ui/CommandTable.h"

namespace {

// The object document's Current File command runs the sheet over the main window.
bool RunCurrentFileSheet(CurrentFileSettings& values) {
    CCurProp sheet(values);
    CCurPropWindow window(sheet, MainFrame());
    if (window.exec() != QDialog::Accepted)
        return false;
    // Reached only on acceptance; after a cancel nothing is assigned here and the caller gets
    // false.
    values = sheet.Values();
    return true;
}

} // namespace

void RegisterSettingsCommands(CMainFrame& frame) {
    SetCurrentFileSheet(RunCurrentFileSheet);
    // The handlers hold the frame by reference, so it must outlive every call to them.
    frame.SetHandler(ID_SETTINGS_FILE_DEFAULTS, [&frame] {
        CFileDefaultsDlg dialog(FileDefaults());
        CFileDefaultsWindow window(dialog, &frame);
        window.exec();
    });
    frame.SetHandler(
        ID_SETTINGS_CURRENT_FILE,
        [&frame] {
            // Looked up at each call, since the active document changes; with none, nothing
            // happens.
            if (CObjDoc* document = frame.Documents().ActiveObjectDocument())
                document->OnSettingsCurrentFile();
        },
        [&frame] { return frame.Documents().ActiveObjectDocument() != nullptr; });
    frame.SetHandler(ID_SETTINGS_EXTENSIONS, [&frame] {
        CFileExtDlg dialog;
        CFileExtWindow window(dialog, &frame);
        window.exec();
    });
    frame.SetHandler(ID_SETTINGS_FILE_FORMATS, [&frame] {
        CFFPropSheet sheet;
        CFFPropSheetWindow window(sheet, &frame);
        window.exec();
    });
    frame.SetHandler(ID_SETTINGS_COLOURS, [&frame] {
        CFileColoursDlg dialog([&frame] { frame.Documents().UpdateAllDocuments(); });
        CFileColoursWindow window(dialog, &frame);
        window.exec();
    });
}
