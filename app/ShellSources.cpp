/*
 * Gives lower layers callbacks through which they reach the shell. The document callbacks ask the
 * manager anew at each call, so their answers follow the active window. They hold the manager by
 * reference, so RemoveShellSources must run before it is destroyed.
 */
#include "app/ShellSources.h"

#include "app/DocManager.h"
#include "buffer/FileParams.h"
#include "buffer/ObjDoc.h"
#include "devices/DeviceDatabase.h"
#include "devices/Xforms.h"
#include "platform/Log.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

void InstallShellSources(CDocManager& documents, QWidget& mainWindow) {
    SetXformActiveObjectSource([&documents]() -> CObjFile* {
        CObjDoc* document = documents.ActiveObjectDocument();
        return document ? &document->GetObjFile() : nullptr;
    });
    CFileParams::SetActiveDocumentSource([&documents] {
        ActiveDocumentInfo info;
        // An object document is preferred to a report, and only it fills objFile; with neither
        // active, info goes back as constructed.
        if (CObjDoc* document = documents.ActiveObjectDocument()) {
            info.document = document;
            info.objFile = &document->GetObjFile();
        } else if (void* report = documents.ActiveReportDocument()) {
            info.document = report;
            info.isReport = true;
        }
        return info;
    });
    CLog::SetActiveFileSource([&documents](std::string& title, std::string& settings) {
        CObjDoc* document = documents.ActiveObjectDocument();
        // On false both strings are left untouched.
        if (!document)
            return false;
        title = document->GetTitle();
        settings = document->FileSettingsText();
        return true;
    });
    // Queued: the close comes once the work that found the database unusable has returned.
    CDeviceDatabase::SetCloseRequest([window = QPointer<QWidget>(&mainWindow)] {
        // The QPointer turns null once the window is destroyed, so a late request does nothing.
        if (window)
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    });
}

void RemoveShellSources() {
    SetXformActiveObjectSource({});
    CFileParams::SetActiveDocumentSource({});
    CLog::SetActiveFileSource({});
    CDeviceDatabase::SetCloseRequest({});
}
