#pragma once
// What the core layers ask of the main window and cannot see themselves: the active object
// window (for the transform selector, the file settings and the event log) and how to close
// the program when the device database is unusable.

class CDocManager;
class QWidget;

// Installs the sources over the documents and the main window; Remove puts the layers back
// to their defaults (no active window, no close).
void InstallShellSources(CDocManager& documents, QWidget& mainWindow);
void RemoveShellSources();
