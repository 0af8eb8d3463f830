#pragma once
// What a programmer controller needs around it in a test: the settings and data files of its
// own (a copy of the data built with the program), a shell of documents without windows, and
// the operation reports kept after their command returns. The controller, the port and the
// programmer behind it are the test's: in process or through the usb library.

#include "controllers/HeadlessReport.h"
#include "tests/controllers/FakeDocumentShell.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestEnvironment.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class COperationFrame;

class CControllerHarness {
public:
    CControllerHarness();
    virtual ~CControllerHarness();
    CControllerHarness(const CControllerHarness&) = delete;
    CControllerHarness& operator=(const CControllerHarness&) = delete;

    // What a command showed: its result, the report it ran (empty when none ran) and the
    // error boxes.
    struct Outcome {
        int ran = 0;
        bool reported = false;
        CHeadlessReport report;
        std::vector<std::string> errors;
    };
    // Runs a command with a fresh record of the boxes shown. With the frame named, a body the
    // frame took as stopped must have said why (a box): a body that came to its end and
    // returned without FinishBody, NoteBodyEnded or DeclinedByOperator fails the test, as the
    // frame would count its device a reject without a word.
    Outcome Run(const std::function<int()>& command);
    // The operation failed in a way the user sees: an error box, or a failed report. An
    // operation that failed never shows a passed report.
    static bool Failed(const Outcome& outcome);
    // The operation passed: a report ran to its end with no failure and no error box.
    static bool Passed(const Outcome& outcome);

    // The next report's Abort button is pressed once IsAborted was asked this often.
    void AbortAfterPolls(int polls) { m_abortAfterPolls = polls; }
    // The running report's Abort button is pressed now (for the rest of the command).
    static void PressAbort();

    // Replaces one data file of the test's data folder.
    void WriteDataFile(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::string DataPath(const std::string& name) const { return m_dataFolder + name; }

    // A binary object file of these bytes, opened as the active window.
    CObjDoc* OpenImage(const std::vector<uint8_t>& bytes, int width = 0,
                       const std::string& name = "image.bin");

    CRecordingUi ui;
    CFakeDocumentShell shell;
    // The frame of the controller under test, when the fixture names it (tests replace their
    // controller): every command run is then held to the frame's rule for bodies (Run).
    std::function<const COperationFrame*()> frame;

private:
    std::string m_dataFolder;
    CScopedDataDir m_dataDir;
    int m_abortAfterPolls = -1;
};

// A controller's command lines, transfer headers included, from position `from` of a
// programmer emulator's record.
std::vector<std::string> LinesFrom(const std::vector<std::string>& lines, size_t from);
bool HasLine(const std::vector<std::string>& lines, const std::string& line);
// The number of lines that start with the prefix.
size_t CountLines(const std::vector<std::string>& lines, const std::string& prefix);
