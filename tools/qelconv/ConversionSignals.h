#pragma once
// How a conversion ends when it is told to from outside. SIGTERM, SIGINT and SIGHUP end it at
// once, and cleanly: the handler removes the save's temporary file (when a save is writing one)
// and the run's private temporary folder, then lets the signal end the process as it would have.
// The output is never touched: a save keeps a whole file at its name at every instant. A file
// grown past the process's size limit (SIGXFSZ) is a write that fails instead, which the save
// reports and cleans up after like any other.
//
// The handlers are the object's for its lifetime; the ones before it come back after it, once
// the run's private folder is gone.

#include <csignal>
#include <string>

class CConversionSignals {
public:
    CConversionSignals();
    ~CConversionSignals();
    CConversionSignals(const CConversionSignals&) = delete;
    CConversionSignals& operator=(const CConversionSignals&) = delete;

    // Makes the run's private temporary folder (PrepareTempFolder), which a signal from then on
    // removes; false, with the reason shown, when it cannot be made.
    bool PrepareTempFolder();
    // A save to target is about to write its temporary file, which a signal from then on
    // removes. EndSave: the save is over, and its temporary file is gone or has become the
    // target.
    void BeginSave(const std::string& temporary, const std::string& target);
    void EndSave();

private:
    // In the order of the ending signals: SIGTERM, SIGINT, SIGHUP.
    struct sigaction m_previousEnding[3]{};
    struct sigaction m_previousXfsz {};
};
