#pragma once
// The settings of files: Settings > File Defaults, Current File, File Extensions, File
// Formats and Colours, and the Current File sheet that the object document runs.

class CMainFrame;

void RegisterSettingsCommands(CMainFrame& frame);
