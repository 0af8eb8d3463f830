#pragma once
// What the two operation-report dialogs share, without a window: the state a body writes
// into a report, the rules of the start timer, the lamp timer, Finish and the buttons. A
// dialog shows this state and forwards its timers and buttons here; whenever the state
// changes the observer is told, so the dialog can redraw while the body pumps events.

#include "controllers/OperationReport.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CReportModel {
public:
    static constexpr int kPhases = 8;
    static constexpr int kLampStates = 8;
    // Lit (1) or dark (0) per lamp state and phase of the 100 ms lamp timer.
    using LampPatterns = std::array<std::array<uint8_t, kPhases>, kLampStates>;

    virtual ~CReportModel() = default;

    // ---- Before DoModal ------------------------------------------------------------------------
    void SetModel(int model) { m_model = model; }
    int GetModel() const { return m_model; }
    void SetFamily(int family) { m_family = family; }
    int GetFamily() const { return m_family; }
    void SetTitleId(uint32_t id);
    const std::string& GetTitle() const { return m_title; }
    void SetOperation(IOperationRunner* runner, int operationCode);
    int GetOperationCode() const { return m_operationCode; }
    void EnableRepeat() { m_repeatEnabled = true; }
    bool IsRepeatEnabled() const { return m_repeatEnabled; }

    // ---- The dialog's life -------------------------------------------------------------------
    // The dialog's initialisation: clears what belongs to one run, keeps title, counters,
    // log and the repeat mode, and clears the controller's repeat and next-device requests.
    virtual void Open();
    // The start timer: runs the body. It closes the report (result 0) when the body returns 0;
    // otherwise the report stays open and calls the user with a beep. Abort is offered only
    // while the body runs.
    void Start();
    // The lamp timer: the next phase; lamps whose pattern changes are switched.
    void Tick();
    // The end of a successful body.
    virtual void Finish();
    // The end of a body that did not complete (COperationReport::FinishBrokenOff).
    void FinishBrokenOff();

    // ---- Buttons -----------------------------------------------------------------------------
    void Ok();
    void Repeat();
    void Abort() { m_aborted = true; }
    // Esc.
    virtual void Cancel() = 0;
    // The result the dialog ends with, once something asked it to close.
    std::optional<int> GetCloseResult() const { return m_closeResult; }

    // ---- What the body writes ----------------------------------------------------------------
    void SetStatus(const std::string& text);
    void SetStatusId(uint32_t id);
    void SetDeviceText(const std::string& text);
    virtual void AddLogId(uint32_t id) = 0;
    void SetProgress(int percent);
    virtual void SetLampState(int state, int socket) = 0;
    virtual void SetResultText(const std::string& text, int socket, int colour) = 0;
    void SetOverallResult(int result);
    virtual void SetChecksum(uint32_t value, int digits, int index) = 0;
    void AddCounts(int good, int bad);
    int IsAborted() const { return m_aborted ? 1 : 0; }

    // ---- What the dialog shows ---------------------------------------------------------------
    const std::string& GetStatus() const { return m_status; }
    bool IsStatusShown() const { return m_statusShown; }
    const std::string& GetDeviceText() const { return m_deviceText; }
    int GetProgress() const { return m_progress; }
    int GetOverallResult() const { return m_overall; }
    int GetGood() const { return m_good; }
    int GetBad() const { return m_bad; }
    std::string GoodText() const;
    std::string BadText() const;
    // The current step line.
    const std::string& GetStepText() const { return m_stepText; }
    uint32_t GetStepId() const { return m_stepId; }
    bool IsRunning() const { return m_running; }
    bool IsOkEnabled() const { return m_okEnabled; }
    bool IsRepeatButtonEnabled() const { return m_repeatButtonEnabled; }
    bool IsAbortEnabled() const { return m_running; }
    // Whether Return starts another run. Never after a run that was aborted or broken off:
    // a key meant to close the report must not start work on the devices again.
    bool RepeatTakesReturn() const {
        return m_repeatEnabled && m_repeatButtonEnabled && !m_aborted && !m_brokenOff &&
               RepeatHasTheFocus();
    }
    // The lamp timer's phase 0..7, shared by every report of the same kind.
    int GetPhase() const { return m_phase; }

    // Called after every change of what the dialog shows.
    void SetObserver(std::function<void()> observer) { m_observer = std::move(observer); }

    // "C/S = %04X" (low 16 bits) or "C/S = %08X" by the digits.
    static std::string ChecksumText(uint32_t value, int digits);

protected:
    explicit CReportModel(const LampPatterns& patterns, int& phase);

    void Changed() const {
        if (m_observer)
            m_observer();
    }
    // The step line shown for a string id; the gang dialog shows a shorter one.
    void SetStep(uint32_t id, const std::string& text);
    // Lamp of a socket: state and whether it is lit now.
    int LampStateOf(int socket) const { return m_lampStates[socket]; }
    bool IsLampLit(int socket) const { return m_lampLit[socket]; }
    void SetSocketLamp(int socket, int state);
    // Sockets whose lamps the timer drives.
    virtual int LampCount() const = 0;
    // What the button needs of the report before it closes: the single-site dialog logs.
    virtual void OnRepeatButton() {}
    // What Finish enables beside OK.
    virtual void EnableAfterFinish() = 0;
    // Whether Finish gives Repeat the focus where it is offered.
    virtual bool RepeatHasTheFocus() const = 0;
    // The start timer's first step, before the body runs.
    virtual void BeforeBody() {}
    // The start timer's last step when the report stays open.
    virtual void AfterBody() {}

    IOperationRunner* Runner() const { return m_runner; }
    void EnableRepeatButton(bool on) { m_repeatButtonEnabled = on; }
    void Close(int result);

    static constexpr int kSockets = 16;

private:
    // What both ends of a body enable: OK and what the dialog adds.
    void EndBody();

    const LampPatterns& m_patterns;
    // One phase counter per dialog kind, kept from one dialog to the next.
    int& m_phase;

    int m_model = 0;
    int m_family = 0;
    std::string m_title;
    IOperationRunner* m_runner = nullptr;
    int m_operationCode = 0;
    bool m_repeatEnabled = false;
    // The body ended without completing (FinishBrokenOff without Finish).
    bool m_brokenOff = false;

    std::string m_status;
    bool m_statusShown = false;
    std::string m_deviceText;
    std::string m_stepText;
    uint32_t m_stepId = 0;
    int m_progress = 0;
    int m_overall = 0;
    int m_good = 0;
    int m_bad = 0;
    bool m_aborted = false;
    bool m_running = false;
    bool m_okEnabled = false;
    bool m_repeatButtonEnabled = false;
    std::array<int, kSockets> m_lampStates{};
    std::array<bool, kSockets> m_lampLit{};
    std::optional<int> m_closeResult;
    std::function<void()> m_observer;
};
