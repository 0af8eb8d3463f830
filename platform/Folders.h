#pragma once
// Where the program finds its data and keeps its files. Every folder is returned with a
// trailing '/', so callers append file names as the program always did.
//
//   data (read-only: QED.BIN, transforms, tips)  QEL_DATA_DIR, else share/qel beside the
//                                                executable's folder, else the build tree's data/
//   state (qel_log.txt)                          QEL_STATE_DIR, else $XDG_STATE_HOME/qel
//   settings (ostravix.conf)                     QEL_CONFIG_DIR, else
//   $XDG_CONFIG_HOME/kvx-electronics temporary (swap pages, reports)              one private
//   folder per process under $TMPDIR,
//                                                removed at exit

#include <string>

std::string GetProgramFolder();
std::string GetStateFolder();
std::string GetConfigFolder();
std::string GetTempFolder();
// The folder of the running executable, with a trailing '/'.
std::string GetExecutableFolder();
