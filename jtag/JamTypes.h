#pragma once
// The codes the JAM/STAPL player shares between its parts and with its host.

#include <cstdint>

// The result of every operation of the player: 0 success, anything else ends the run.
enum JamStatus : int {
    JAMC_SUCCESS = 0,
    JAMC_OUT_OF_MEMORY = 1,
    JAMC_IO_ERROR = 2,
    JAMC_SYNTAX_ERROR = 3,
    JAMC_UNEXPECTED_END = 4,
    JAMC_UNDEFINED_SYMBOL = 5,
    JAMC_REDEFINED_SYMBOL = 6,
    JAMC_INTEGER_OVERFLOW = 7,
    JAMC_DIVIDE_BY_ZERO = 8,
    JAMC_CRC_ERROR = 9,
    JAMC_INTERNAL_ERROR = 10,
    JAMC_BOUNDS_ERROR = 11,
    JAMC_TYPE_MISMATCH = 12,
    JAMC_ASSIGN_TO_CONST = 13,
    JAMC_NEXT_UNEXPECTED = 14,
    JAMC_POP_UNEXPECTED = 15,
    JAMC_RETURN_UNEXPECTED = 16,
    JAMC_ILLEGAL_SYMBOL = 17,
    JAMC_VECTOR_MAP_FAILED = 18,
    JAMC_PHASE_ERROR = 22,
    JAMC_SCOPE_ERROR = 23,
    JAMC_ACTION_NOT_FOUND = 24,
    // The link to the programmer failed: a pin byte could not be sent, or the TDO answer did
    // not come within the link timeout. The link has shown its message already.
    JAMC_LINK_FAILURE = 25,
    // The pass-through was refused (demo mode, off line): nothing was clocked.
    JAMC_LINK_REFUSED = 26,
    // The operator pressed Abort: the run stopped between statements, or within a scan or a
    // wait, and the TAP was reset.
    JAMC_ABORTED = 27,
};

// The statement keywords, by the instruction table's codes; 0 is no keyword.
enum JamInstruction : int {
    JAM_ILLEGAL_INSTR = 0,
    JAM_ACTION_INSTR = 1,
    JAM_BOOLEAN_INSTR,
    JAM_CALL_INSTR,
    JAM_CRC_INSTR,
    JAM_DATA_INSTR,
    JAM_DRSCAN_INSTR,
    JAM_DRSTOP_INSTR,
    JAM_ENDDATA_INSTR,
    JAM_ENDPROC_INSTR,
    JAM_EXIT_INSTR,
    JAM_EXPORT_INSTR,
    JAM_FOR_INSTR,
    JAM_FREQUENCY_INSTR,
    JAM_GOTO_INSTR,
    JAM_IF_INSTR,
    JAM_INTEGER_INSTR,
    JAM_IRSCAN_INSTR,
    JAM_IRSTOP_INSTR,
    JAM_LET_INSTR,
    JAM_NEXT_INSTR,
    JAM_NOTE_INSTR,
    JAM_PADDING_INSTR,
    JAM_POP_INSTR,
    JAM_POSTDR_INSTR,
    JAM_POSTIR_INSTR,
    JAM_PREDR_INSTR,
    JAM_PREIR_INSTR,
    JAM_PRINT_INSTR,
    JAM_PROCEDURE_INSTR,
    JAM_PUSH_INSTR,
    JAM_REM_INSTR,
    JAM_RETURN_INSTR,
    JAM_STATE_INSTR,
    JAM_TRST_INSTR,
    JAM_VECTOR_INSTR,
    JAM_VMAP_INSTR,
    JAM_WAIT_INSTR,
};

// The dialect of a run: fixed by its first statement that belongs to one dialect only.
enum JamFormatVersion : int {
    JAM_VERSION_UNKNOWN = 0,
    JAM_VERSION_JAM = 1,
    JAM_VERSION_STAPL = 2,
};

// Where a STAPL program is: its notes, its actions, a procedure, a data block.
enum JamPhase : int {
    JAM_PHASE_START = 0,
    JAM_PHASE_NOTE = 1,
    JAM_PHASE_ACTION = 2,
    JAM_PHASE_PROCEDURE = 3,
    JAM_PHASE_DATA = 4,
};

enum JamSymbolType : int {
    JAM_LABEL = 1,
    JAM_INTEGER_SYMBOL = 2,
    JAM_BOOLEAN_SYMBOL = 3,
    JAM_INTEGER_ARRAY_WRITABLE = 4,
    JAM_BOOLEAN_ARRAY_WRITABLE = 5,
    JAM_INTEGER_ARRAY_INITIALIZED = 6,
    JAM_BOOLEAN_ARRAY_INITIALIZED = 7,
    JAM_DATA_BLOCK = 8,
    JAM_PROCEDURE_BLOCK = 9,
};

// The type of an expression's value; an integer-or-Boolean is a literal 0 or 1.
enum JamExprType : int {
    JAM_ILLEGAL_EXPR_TYPE = 0,
    JAM_INTEGER_EXPR = 1,
    JAM_BOOLEAN_EXPR = 2,
    JAM_INT_OR_BOOL_EXPR = 3,
    JAM_ARRAY_REFERENCE = 4,
};

// How the initial data of a Boolean array was written.
enum JamArrayEncoding : int {
    JAM_ENCODING_NONE = 0,
    JAM_COMMA_SEP = 1,
    JAM_BIN = 2,
    JAM_HEX = 3,
    JAM_RLC = 4,
    JAM_ACA = 5,
};

// The TAP controller states of IEEE 1149.1, by the player's state-name table.
enum JamJtagState : int {
    JAM_ILLEGAL_JTAG_STATE = -1,
    RESET = 0,
    IDLE = 1,
    DRSELECT = 2,
    DRCAPTURE = 3,
    DRSHIFT = 4,
    DREXIT1 = 5,
    DRPAUSE = 6,
    DREXIT2 = 7,
    DRUPDATE = 8,
    IRSELECT = 9,
    IRCAPTURE = 10,
    IRSHIFT = 11,
    IREXIT1 = 12,
    IRPAUSE = 13,
    IREXIT2 = 14,
    IRUPDATE = 15,
};

// The byte sent for one JTAG clock in the programmer's pass-through.
enum JtagPinByte : uint8_t {
    JTAG_PIN_TMS = 0x01,
    JTAG_PIN_TDI = 0x02,
    JTAG_PIN_READ_TDO = 0x04,
    // The XSVF player's sampling after the pulse; the JAM player never sets it.
    JTAG_PIN_SAMPLE_AFTER = 0x08,
};

// Limits of the player.
constexpr int kJamMaxStatement = 8192;
constexpr int kJamMaxName = 32;
constexpr int kJamMaxExpression = 1023;
constexpr int kJamStackSize = 128;
constexpr int kJamMaxPadding = 1000;
