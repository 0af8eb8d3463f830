#pragma once
// String-table entries the program's frame, report windows and shell dialogs show.

#include <cstdint>

enum AppMessage : uint32_t {
    // The program's name, in titles and message boxes.
    IDS_APP_TITLE = 57344,
    IDS_APP_TOO_MANY_FILES = 434,
    IDS_APP_TOO_BIG_TO_DISPLAY = 438,
    IDS_APP_REPORT_AS_OBJECT = 461,
    IDS_APP_LOGGING_EXPLANATION = 3553,
    // Followed by the report file's path and the system's reason.
    IDS_APP_REPORT_WRITE_FAILED = 60710,
    // The mark of a report window whose text could not all be written.
    IDS_APP_NOT_WRITTEN_WHOLE_MARK = 60711,
    // A report not written whole, which is not saved, sent or printed: its title, why, and
    // what was not done.
    IDS_APP_REPORT_NOT_WHOLE = 60712,
    // A report that reached the most lines a report holds (its title, the number), and the
    // refusal to give it out so (title, number, what was not done).
    IDS_APP_REPORT_FULL = 60716,
    IDS_APP_REPORT_FULL_NOT_GIVEN = 60717,
    // Followed by the command line and the system's reason.
    IDS_APP_CANT_START_PROGRAM = 60720,
    // A script given to a program that found no programmer (and none was chosen).
    IDS_APP_SCRIPT_NO_PROGRAMMER = 60913,
    // The command line's script, whose programmer was unplugged before it began.
    IDS_APP_SCRIPT_PROGRAMMER_LOST = 60914,
};
