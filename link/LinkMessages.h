#pragma once
// String-table entries the link shows.

#include <cstdint>

enum LinkMessage : uint32_t {
    IDS_DEVICE_ABSENT = 102,
    IDS_COMMS_FAILURE_IN = 103,
    IDS_TYPE_NOT_SET_PROG = 104,
    IDS_TYPE_NOT_ACCEPTED = 105,
    IDS_PROM_IN_SOCKET = 108,
    IDS_SPECIAL_NOT_VALID_FOR_TYPE = 109,
    IDS_FATAL_COMMS = 116,
    IDS_NO_TYPE_SELECTED = 121,
    IDS_DEVICE_ERROR = 154,
    IDS_CONTROL_DISCONTINUITY = 158,
    IDS_ALL_SOCKETS_EMPTY = 170,
    IDS_INVALID_ADDRESSES = 197,
    IDS_CANT_OPEN_LPT = 400,
    IDS_NO_PROGRAMMER_ON_PORT = 412,
    IDS_NO_DRIVER_9X = 420,
    IDS_WRONG_DRIVER_9X = 421,
    IDS_NO_DRIVER_NT = 425,
    IDS_WRONG_DRIVER_NT = 426,
    IDS_COMM_MODULE_REPORTS = 427,
    IDS_COPY_SOCKET_EMPTY = 429,
    IDS_NOT_ENOUGH_RAM = 430,
    IDS_NO_USB_PROGRAMMER = 468,
    IDS_MANY_USB_PROGRAMMERS = 469,
    IDS_PREVENT_PARALLEL = 472,
    // Step names of the operation report.
    IDS_STEP_OPERATION_COMPLETE = 1114,
    IDS_STEP_SIMULATED = 1115,
    IDS_STEP_DOWNLOADING = 1116,
    IDS_STEP_ERASING = 1103,
    IDS_STEP_PROGRAMMING = 1104,
    IDS_STEP_SPECIAL = 1109,
    IDS_STEP_SERIAL_NUMBERS = 1105,
    IDS_STEP_RAM_FILL = 1110,
    IDS_STEP_REMOTE_OPERATION = 1112,
    IDS_STEP_REMOTE_OPERATION_SHORT = 1113,
    // The USB adapter in use has been unplugged: the one thing a command then says.
    IDS_PROGRAMMER_UNPLUGGED = 60900,
    // The question when that adapter is plugged in again; %s is its serial number.
    IDS_PROGRAMMER_PLUGGED_AGAIN = 60901,
    // Why that adapter, plugged in again, is not connected; %s is its serial number in each.
    // Yes after it was unplugged again:
    IDS_RECONNECT_ADAPTER_GONE = 60903,
    // Yes that did not get it open (and what a command says after it):
    IDS_RECONNECT_FAILED = 60904,
    // What a command says after No, and while the question waits for a report, dialog or
    // script to end:
    IDS_RECONNECT_DECLINED = 60902,
    IDS_RECONNECT_WAITING = 60905,
    // What a command says in a program that offers no reconnection (it runs the script of its
    // command line): the adapter unplugged, and plugged in again (%s its serial number).
    IDS_UNPLUGGED_NO_RECONNECTION = 60906,
    IDS_PLUGGED_AGAIN_NO_RECONNECTION = 60907,
    // A socket's cell in the operation report; the "AT" texts are followed by the address.
    IDS_CELL_CHECKSUM = 1150,
    IDS_CELL_BLANK = 1151,
    IDS_CELL_BLANK_FAIL_AT = 1152,
    IDS_CELL_OK = 1153,
    IDS_CELL_NOTHING_DONE = 1154,
    IDS_CELL_NO_RESULT = 1156,
    IDS_CELL_VERIFY_FAIL_AT = 1158,
    IDS_CELL_VERIFY_HIGH_FAIL_AT = 1159,
    IDS_CELL_PROGRAM_FAIL_AT = 1161,
    IDS_CELL_ERASE_FAIL = 1165,
    IDS_CELL_DEVICE_ERROR = 1166,
    IDS_CELL_FUSE_VERIFY_FAIL = 1172,
    IDS_CELL_DEVICE_CODE = 1175,
    IDS_CELL_LOCKED = 1181,
    IDS_CELL_VERIFY_FAIL = 1190,
    IDS_CELL_ABORTED = 1192,
    IDS_CELL_REFUSED = 1193,
    // The status line of a report whose sockets found no device, or none they knew.
    IDS_STATUS_NO_DEVICE_IN_SOCKET = 164,
    IDS_STATUS_TYPE_NOT_RECOGNISED = 165,
    // The report's status line: what to do with the devices.
    IDS_STATUS_APPLY_SERIAL_LABEL = 1176,
    IDS_STATUS_APPLY_LABEL = 1184,
    IDS_STATUS_REJECT_DEVICE = 1185,
    IDS_STATUS_APPLY_SERIAL_LABELS = 1186,
    IDS_STATUS_REJECT_AND_SERIAL_LABEL = 1187,
    IDS_STATUS_REJECT_AND_LABEL = 1189,
    IDS_STATUS_NO_DEVICE_TO_IDENTIFY = 167,
    IDS_STATUS_LAST_OPERATION_ABORTED = 172,
};
