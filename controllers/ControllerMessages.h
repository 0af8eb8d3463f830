#pragma once
// String-table entries the programmer controllers show.

#include <cstdint>

enum ControllerMessage : uint32_t {
    IDS_CTRL_COMMS_FAILURE = 101,
    IDS_CTRL_OUTSIDE_RANGE = 126,
    IDS_CTRL_PROGRAM_FAILED = 107,
    IDS_CTRL_ABORTED = 110,
    IDS_CTRL_NO_TYPE = 168,
    IDS_CTRL_INAPPROPRIATE = 195,
    IDS_CTRL_FUSE_COUNT = 150,
    IDS_CTRL_NOT_AVAILABLE = 140,
    IDS_CTRL_WRONG_PROGRAMMER = 174,
    IDS_CTRL_CANT_OPEN_FILE = 407,
    IDS_CTRL_INCORRECT_VERSION = 408,
    IDS_CTRL_NO_OBJECT_WINDOW = 409,
    IDS_CTRL_NOT_BLANK_RETRY = 439,
    IDS_CTRL_SOCKET_EMPTY_RETRY = 450,
    IDS_CTRL_NOTHING_TO_PROGRAM = 456,
    IDS_CTRL_NOTHING_TO_VERIFY = 457,
    IDS_CTRL_NOTHING_TO_BLANKCHECK = 458,
    IDS_CTRL_SET_OF_DEVICES = 800,
    IDS_CTRL_NEXT_DEVICE = 801,
    IDS_CTRL_FORMAT_INCOMPATIBLE = 414,
    IDS_CTRL_UNKNOWN_EXTENDED_ERROR = 428,
    IDS_CTRL_NOT_ENOUGH_RAM = 430,
    IDS_CTRL_SPECIALS_CHANGED = 448,
    IDS_CTRL_FUSE_DATA_TOO_LARGE = 60300,
    IDS_CTRL_NOT_SNO_FILE = 115,
    IDS_CTRL_CONVERT_SNO_FILE = 117,
    IDS_CTRL_NOT_BLANK = 106,
    IDS_CTRL_RESET_POLARITY = 216,
    IDS_CTRL_VERIFY_FAILED = 422,
    IDS_CTRL_READ_ONLY = 120,
    IDS_CTRL_FORMAT_MISMATCH = 142,
    IDS_CTRL_FILE_CHECKSUM = 147,
    IDS_CTRL_NO_REPORT = 159,
    IDS_CTRL_WIDTH_MISMATCH = 411,
    IDS_CTRL_OPEN_A_FILE = 415,
    IDS_CTRL_SERIAL_WIDTH_MISMATCH = 417,
    IDS_CTRL_ABANDON_SNO_CHANGES = 419,
    IDS_CTRL_SPECIAL_SETTINGS = 460,
    IDS_CTRL_JAM_PHASE_ERROR = 10118,
    IDS_CTRL_JAM_SCOPE_ERROR = 10119,
    IDS_CTRL_JAM_ACTION_NOT_FOUND = 10120,
    // Followed by the number of lines the operation log left out.
    IDS_CTRL_LOG_LINES_LEFT_OUT = 60302,
    // In place of "Aborted by user" when a signal ends the program; followed by its name.
    IDS_CTRL_STOPPED_BY_SIGNAL = 60303,
    // A device operation from a window whose file was not loaded whole, or that holds a read that
    // broke off: the question (the first followed by the file's name in its text), and the
    // refusal while a script runs, followed by the name.
    IDS_CTRL_USE_PARTLY_LOADED = 60320,
    IDS_CTRL_USE_INCOMPLETE_READ = 60321,
    IDS_CTRL_NOT_LOADED_WHOLE = 60322,
    // The file failed to give its bytes while the operation took them.
    IDS_CTRL_FILE_NOT_READ_WHOLE = 60323,
    // The window of a read could not keep a byte: its address and why.
    IDS_CTRL_READ_NOT_KEPT = 60324,
    // The file's bytes could not all be had: before the first went to the device (its name, the
    // address and why), or while they went (its name and why).
    IDS_CTRL_FILE_NOT_TAKEN = 60325,
    IDS_CTRL_FILE_FAILED_IN_TRANSFER = 60326,
    // An operation that takes one version of a file found another (its name).
    IDS_CTRL_VERSION_GONE = 60327,
    // The status of a body a failed step stopped, when no message said why, and the socket's
    // text of a family without a status record.
    IDS_CTRL_STEP_FAILED = 60328,
    IDS_CTRL_SOCKET_STOPPED = 1194,
    IDS_CTRL_SNO_FILE_BUSY = 60400,
    // Each followed by the control file's name (and why, in brackets).
    IDS_CTRL_SNO_HAS_OTHER_NAMES = 60401,
    IDS_CTRL_SNO_CANT_READ = 60402,
    IDS_CTRL_SNO_CANT_WRITE = 60403,
    IDS_CTRL_SNO_FORM_CHANGED = 60404,
    IDS_CTRL_SNO_BUSY_NOT_SAVED = 60405,
    // Said once a wait for the control file held elsewhere lasts.
    IDS_CTRL_SNO_WAITING = 60406,
    // A wait for the control file the operator cancelled (taking a number, saving), and one the
    // program's end stopped (followed by the signal, ": " and the file).
    IDS_CTRL_SNO_WAIT_CANCELLED = 60407,
    IDS_CTRL_SNO_WAIT_CANCELLED_NOT_SAVED = 60408,
    IDS_CTRL_SNO_WAIT_ENDED = 60409,
    // The wait was stopped with the run it belonged to (its Abort, its starter gone, the
    // programmer lost): the file name follows.
    IDS_CTRL_SNO_WAIT_STOPPED = 60410,
    IDS_CTRL_NO_REPORT_YET = 60732,
    IDS_CTRL_JTAG_NEEDS_ON_LINE = 60810,
    // The serial numbering's lines in a socket's cell; the second is followed by the number.
    IDS_CTRL_LABEL_OK = 1177,
    IDS_CTRL_LABEL_SERIAL = 1178,
    // Step names of the operation report.
    IDS_STEP_BLANKCHECK = 1101,
    IDS_STEP_READING_CHECKSUM = 1102,
    IDS_STEP_READING = 1106,
    IDS_STEP_VERIFY_LOW = 1107,
    IDS_STEP_VERIFY = 1108,
    IDS_STEP_VERIFY_HIGH = 1111,
    IDS_STEP_COMPLETE = 1114,
    IDS_STEP_UPLOADING = 1117,
    IDS_STEP_REFUSED = 1118,
    // Report titles.
    IDS_TITLE_PROGRAM = 1300,
    IDS_TITLE_BLANK_CHECK = 1301,
    IDS_TITLE_CHECKSUM = 1302,
    IDS_TITLE_VERIFY = 1303,
    IDS_TITLE_ERASE = 1304,
    IDS_TITLE_READ = 1305,
    IDS_TITLE_APPEND = 1307,
    IDS_TITLE_AUTO_TYPE = 1308,
    IDS_TITLE_SERIAL_NUMBERING = 1309,
    IDS_TITLE_UPLOAD = 1310,
    IDS_TITLE_DOWNLOAD = 1311,
    IDS_TITLE_PLAY_XSVF = 1312,
    IDS_TITLE_CHECKSUM_VERIFY = 1313,
    IDS_TITLE_PLAY_JAM = 1314,
    // The file filter of the script dialogs.
    IDS_SCRIPT_FILTER = 3904,
    // Help texts of the Halcyon's RAM dialogs.
    IDS_HELP_UPLOAD_DATA = 3529,
    IDS_HELP_SEND_DATA = 3530,
    IDS_HELP_RAM_BUFFER = 3531,
};
