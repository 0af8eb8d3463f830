#pragma once
// Removal that a signal handler may do: system calls only, nothing that allocates or locks.

// Removes a private folder that holds files only (page files, locks, reports): each is
// unlinked, then the folder.
void RemoveFolderInHandler(const char* folder);
