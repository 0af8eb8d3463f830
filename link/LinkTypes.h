#pragma once
// Codes shared by the port object, the host protocol and their callers.

#include <cstddef>
#include <cstdint>

enum PortClass : int {
    PORT_PARALLEL = 0,
    PORT_USB = 1,
};

// Control codes that travel beside the data bytes.
enum LinkControlCode : int {
    LINK_RESET = 0,       // the programmer answers with a line feed
    LINK_END_OF_LINE = 1, // hands a command line over to the programmer
    LINK_TEST_INCREMENT = 252,
    LINK_TEST_ECHO = 254,
    LINK_TEST_5A = 255,
};

// Results of a block transfer step.
enum TransferResult : int {
    XFER_OK = 0,
    XFER_PROGRAM_FAIL = 1, // "NP" with the fail address
    XFER_INVALID = 2,      // any other reply, or the link failed
    XFER_DEVICE_ABSENT = 3,
    XFER_TYPE_NOT_SET = 5,
    XFER_DEVICE_ERROR = 7,
    XFER_REFUSED_J = 8,
    XFER_REFUSED_W = 9,
    XFER_REFUSED_M = 10,
    XFER_ABORTED = 12,
    XFER_REFUSED_X = 14,
    // "N" and a letter the download's form gives no meaning of its own: the programmer
    // refused the transfer (the link works; it is no communications failure).
    XFER_REFUSED = 15,
};

// The programmer refused the download as a whole, at its header: none of its bytes reaches a
// device, whether or not the host had sent some before the answer came. A failure at an
// address, of the device or of the checksum comes after bytes went in.
constexpr bool RefusedBeforeAnyByte(int transferResult) {
    switch (transferResult) {
    case XFER_DEVICE_ABSENT:
    case XFER_TYPE_NOT_SET:
    case XFER_REFUSED_J:
    case XFER_REFUSED_M:
    case XFER_REFUSED_X:
    case XFER_REFUSED: return true;
    default: return false;
    }
}

// The kind of the running operation; the socket report chooses its texts by it.
enum ReportOperation : int {
    ROP_NONE = -1,
    ROP_PROGRAM = 1,
    ROP_VERIFY = 2,
    ROP_BLANK_CHECK = 5,
    ROP_CHECKSUM = 6,
    ROP_READ = 7,
    ROP_ERASE = 9,
    ROP_AUTO_TYPE = 11,
    ROP_SPECIAL = 37,
    ROP_CHECKSUM_VERIFY = 48,
    ROP_PROGRAM_PART = 49,
};

// Results of the byte primitives.
constexpr int kGetLinkGone = -4; // GetC: nothing will come again (the adapter was unplugged)
constexpr int kPutOk = 0;
constexpr int kPutFailed = -2;
constexpr int kPutPeerTalking = -3;
constexpr int kBufOk = 0;
constexpr int kBufPeerTalking = 11;
constexpr int kBufFailed = 13;

// Blocks never carry more than this.
constexpr uint32_t kMaxBlock = 256;

// A reply line holds at most this many characters, its line feed included.
constexpr size_t kReplyLineLimit = 510;
