#pragma once
// The JAM/STAPL player: runs a program of the JEDEC JESD71 language, in its JAM or its STAPL
// dialect, straight from its text, and carries its JTAG operations out through its host.
// One object holds everything of a run; nothing is kept between objects, so a player, a NOTE
// listing and a CRC check never disturb one another.

#include "jtag/JamArrayData.h"
#include "jtag/JamExpression.h"
#include "jtag/JamHeap.h"
#include "jtag/JamHost.h"
#include "jtag/JamRecords.h"
#include "jtag/JamStack.h"
#include "jtag/JamStatementReader.h"
#include "jtag/JamSymbols.h"
#include "jtag/JamTap.h"
#include "jtag/JamText.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CJamPlayer {
public:
    explicit CJamPlayer(IJamHost& host);
    CJamPlayer(const CJamPlayer&) = delete;
    CJamPlayer& operator=(const CJamPlayer&) = delete;

    // Runs the program with an action (STAPL; null for none) and an init list of NAME=value
    // texts ended by a null entry (may be null). With the reset flag the TAP is left in IDLE.
    // The status (JamStatus); the error line (1-based) when it is not 0, the exit code when
    // the program gave one, and the dialect the run ended in.
    int JamExecute(const char* program, int32_t size, const char* action,
                   const char* const* initList, int reset, int32_t* errorLine, int32_t* exitCode,
                   int* formatVersion);

    // The budget of array storage of a run (tests make it small).
    void SetHeapBudget(size_t bytes) { m_heap = CJamHeap(bytes); }

private:
    // A Boolean array operand: an array's range or a literal's bits.
    struct Operand {
        JamSymbolRecord* symbol = nullptr;
        const uint32_t* bits = nullptr;
        int32_t start = 0;
        int32_t end = -1;
        int32_t Length() const { return end - start + 1; }
    };

    // Run loop and dispatch (JamPlayer.cpp).
    int RunStatements(std::string& statement, bool& done, int32_t& exitCode,
                      const std::function<bool(const std::string&)>& finished);
    int JamExecuteStatement(std::string& statement, bool& done, bool& reexecute, int32_t& exitCode);
    void JamFreeLiteralBuffers();
    bool Stapl() const { return m_context.formatVersion == JAM_VERSION_STAPL; }
    void Fix(int version);
    int NeedPhase(int phase) const;
    int Evaluate(const std::string& text, int32_t& value, int& type);
    int EvaluateInteger(const std::string& text, int32_t& value);
    int EvaluateBoolean(const std::string& text, int32_t& value);
    // The text from a position up to the statement's last ';' (npos when there is none).
    static size_t LastSemicolon(const std::string& statement, size_t from);
    static size_t MatchingBracket(const std::string& text, size_t open);

    // Declarations, assignments and flow (JamPlayerFlow.cpp).
    int JamProcessDeclaration(const std::string& statement, bool boolean);
    int DeclareArray(const std::string& statement, const std::string& name, size_t open,
                     bool boolean);
    int JamProcessCallOrGoto(const std::string& statement, bool call, bool& done,
                             int32_t& exitCode);
    int FindLabelForward(const std::string& name, int32_t& target);
    int JamProcessReturn(const std::string& statement, int instruction);
    int JamProcessIf(std::string& statement, bool& reexecute);
    int JamProcessFor(const std::string& statement);
    int JamProcessNext(const std::string& statement);
    int JamProcessExit(const std::string& statement, bool& done, int32_t& exitCode);
    int JamProcessExport(const std::string& statement);
    int JamProcessPrint(const std::string& statement);
    int JamProcessPush(const std::string& statement);
    int JamProcessPop(const std::string& statement);
    int JamProcessAssignment(const std::string& statement, bool let);
    int AssignElement(JamSymbolRecord* symbol, const std::string& index, const std::string& value);
    int AssignSlice(JamSymbolRecord* symbol, const std::string& range, const std::string& value);
    bool JamProcessImplicitLet(const std::string& statement);

    // Boolean array operands (JamPlayerOperands.cpp).
    int JamEvaluateBoolArrayExpression(const std::string& text, Operand& operand, int slot);
    int JamParseSlice(JamSymbolRecord* symbol, const std::string& text, int32_t& start,
                      int32_t& end);
    int JamBinaryLiteralToArray(const std::string& text, Operand& operand, int slot);
    int JamHexLiteralToArray(const std::string& text, Operand& operand, int slot);
    int JamCompressedLiteralToArray(const std::string& text, Operand& operand, int slot);
    static int JamCopyArrayBits(const uint32_t* source, int32_t sourceStart, int32_t sourceEnd,
                                uint32_t* destination, int32_t destinationStart,
                                int32_t destinationEnd);

    // JTAG and vector statements (JamPlayerJtag.cpp).
    int JamProcessScan(const std::string& statement, bool ir);
    int ScanCapture(bool ir, int32_t length, const Operand& data, const std::string& text);
    int Compare(const std::string& text, int32_t length, int expectedSlot,
                const std::function<int(uint32_t*)>& capture);
    int JamProcessStop(const std::string& statement, bool ir);
    int JamProcessPadding(const std::string& statement);
    int JamProcessPrePost(const std::string& statement, int instruction);
    int JamProcessState(const std::string& statement);
    int JamProcessWait(const std::string& statement);
    int JamProcessFrequency(const std::string& statement);
    int JamProcessVmap(const std::string& statement);
    int JamProcessVector(const std::string& statement);

    // STAPL actions, procedures and data blocks (JamPlayerStapl.cpp).
    int JamProcessAction(const std::string& statement, bool& done, int32_t& exitCode);
    int JamCallActionProcedure(const std::string& entry, bool& done, int32_t& exitCode);
    int JamCallProcedure(const std::string& name, bool& done, int32_t& exitCode);
    int JamCallInScope(const std::string& name, bool& done, int32_t& exitCode);
    int FindBlockForward(const std::string& name, JamSymbolRecord** symbol);
    int JamProcessUsesList(const std::string& uses);
    int JamInitDataBlock(const std::string& name);
    int JamProcessData(const std::string& statement);
    int JamProcessProcedure(const std::string& statement);

    IJamHost& m_host;
    CJamText m_text;
    CJamStatementReader m_reader{m_text};
    JamRunContext m_context;
    CJamSymbolTable m_symbols{m_context};
    CJamHeap m_heap;
    CJamStack m_stack;
    CJamExpression m_expression{m_symbols};
    CJamTap m_tap;
    CJamArrayData m_arrays;
    std::string m_action;
    bool m_hasAction = false;
    int m_vectorSignals = 0;
    std::array<std::vector<uint32_t>, 4> m_literals;
};
