#pragma once
// Where the program finds its data and keeps its files. Every folder is returned with a
// trailing '/', so callers append file names as the program always did.
//
//   data (read-only: QED.BIN, transforms, tips)  QEL_DATA_DIR, else share/qel beside the
//                                                executable's folder, else the build tree's
//                                                data/
//   state (qel_log.txt)                          QEL_STATE_DIR, else $XDG_STATE_HOME/qel
//   settings (ostravix.conf)                     QEL_CONFIG_DIR, else
//                                                $XDG_CONFIG_HOME/kvx-electronics
//   temporary (swap pages, reports)              one private folder per process under
//                                                $TMPDIR, removed at exit
//   runtime (the single-instance lock and        $XDG_RUNTIME_DIR, else
//   socket)                                      $TMPDIR/qel-runtime-<uid>

#include <string>

std::string GetProgramFolder();
std::string GetStateFolder();
std::string GetConfigFolder();
// The settings folder's path, without making it (a program that only reads settings).
std::string FindConfigFolder();
// This process's private temporary folder, made on first use; the folders that ended
// processes of this user left under $TMPDIR are removed then. While it cannot be made, a
// place in which no file can be made: nothing of this process lands where others' files are.
std::string GetTempFolder();
// Makes the private temporary folder now; when it cannot be made, shows why and returns
// false. The programs call it as they start.
bool PrepareTempFolder();
// Removes this process's temporary folder now; the next use makes a new one (tests that start
// a program afresh).
void DropTempFolder();
// This user's folder for the files that tell running programs apart (the single-instance lock
// and socket): $XDG_RUNTIME_DIR, else "qel-runtime-<uid>" under $TMPDIR, made for it. Either
// only when it is a folder of this user that nobody else may enter; empty when there is none.
std::string GetRuntimeFolder();
// The runtime folder (as GetRuntimeFolder gave it) is there, made again where a cleaner took it
// away; false, with errno set, when it cannot be made or is no folder of this user's alone.
bool KeepRuntimeFolder(const std::string& folder);
// The folder of the running executable, with a trailing '/'.
std::string GetExecutableFolder();
// A new folder of its own, under "sent" in the state folder, for a file handed to another
// program that reads it in its own time (a mail's attachment): it outlives this process. Those
// made more than a week ago are removed first. Empty, with errno set, when none can be made.
std::string NewSentFolder();
