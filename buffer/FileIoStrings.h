#pragma once
// String-table entries of the object document and of saving that the program's table lacked
// (60200 to 60299).

#include <cstdint>

enum : uint32_t {
    // The question before closing a changed document; %s is its name.
    IDS_SAVE_CHANGES = 60200,
    // The name of a document that has none yet.
    IDS_UNTITLED = 60201,
    // Saving in a format that has no writer; followed by the format's name.
    IDS_NO_WRITER = 60202,
    // The saved file could not take the old file's place; followed by the path and the
    // system's reason. The old file is kept.
    IDS_SAVE_REPLACE_FAILED = 60203,
    // Titles of the save dialog.
    IDS_SAVE_AS_TITLE = 60204,
    IDS_SAVE_COPY_TITLE = 60205,
    // A folder or another thing that is not a file stands at one of the save's names;
    // followed by that name. Nothing was written or moved.
    IDS_SAVE_NOT_A_FILE = 60206,
    // Before a save over a file another program changed since the window read it; %s is its
    // path. Followed by IDS_SAVE_OVER_KEEPS and the backup's name where the save keeps one.
    IDS_SAVE_OVER_CHANGED = 60207,
    // A save onto a name of a format only read, or onto the file such a window read: %s the
    // path, %s that format's name, %s the format saved in, %s a name of that format.
    IDS_SAVE_UNWRITTEN_FORMAT = 60208,
    // The same for a name that leads to such a file (a symbolic link): the name, the file it
    // leads to, that file's format, the format the data are saved in and a name to save them as.
    IDS_SAVE_LINK_TO_UNWRITTEN = 60209,
    // The same for another name of the file such a window read (a hard link).
    IDS_SAVE_OTHER_NAME_OF_UNWRITTEN = 60210,
    // Marks a window whose read from a device broke off, and one whose file was not loaded
    // whole.
    IDS_INCOMPLETE_READ_MARK = 60250,
    IDS_NOT_LOADED_WHOLE_MARK = 60251,
    // Before a file not loaded whole is read again over changes made to its window; %s is its
    // path.
    IDS_READ_AGAIN_LOSING_CHANGES = 60252,
    // Edit refused for a window whose file was not loaded whole; %s is its name.
    IDS_NOT_WHOLE_NOT_EDITED = 60253,
    // A run nobody attends found the file changed under a window that holds changes; followed
    // by the path.
    IDS_CHANGED_UNDER_EDITS = 60254,
    IDS_SAVE_OVER_KEEPS = 60255,
    // The name of a window's file holds nothing the window can read any more: %s the path, %s
    // why. Said once; the window keeps its bytes.
    IDS_NAME_UNREADABLE = 60256,
    // Marks a window that no longer follows its file's name.
    IDS_UNFOLLOWED_MARK = 60257,
    // A save that another program's save overtook: %s the path. Nothing of the window was
    // written over it.
    IDS_SAVE_OVERTAKEN = 60258,
    // A save of a window that cannot give every byte; %08X where, %s why.
    IDS_SAVE_NOT_WHOLE = 60259,
    // The file was changed by another program: it is read again (463), or the user is asked
    // whether to lose the window's changes for it (60301). Each followed by the path.
    IDS_FILE_CHANGED = 463,
    IDS_FILE_CHANGED_ASK = 60301,
};
