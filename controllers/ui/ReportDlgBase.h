#pragma once
// What the single-site and gang report windows share: the start and lamp timers, the
// buttons, the status, device and step lines, the progress bar, the result picture and the
// counters. The window shows its report state and forwards its timers and buttons to it;
// it redraws whenever the state changes, also while the body runs and pumps events.

#include <QDialog>

class CReportModel;
class CSvgPicture;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class CReportDlgBase : public QDialog {
    Q_OBJECT
public:
    // The start timer's delay and the lamp timer's period, in milliseconds.
    static constexpr int kStartDelayMs = 10;
    static constexpr int kLampPeriodMs = 100;

    ~CReportDlgBase() override;

    // Esc and the window's close button.
    void reject() override;

protected:
    explicit CReportDlgBase(CReportModel& model, QWidget* parent);

    // Builds the shared widgets; the derived window lays them out with its own.
    void BuildSharedWidgets();
    // Shows the whole state; the derived window adds its own.
    virtual void Sync();
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    static QString ResultPicture(int overall);
    QLabel* MakeLine(const char* name);

    CReportModel& m_model;
    QLabel* m_device = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_step = nullptr;
    QProgressBar* m_progress = nullptr;
    CSvgPicture* m_result = nullptr;
    QGroupBox* m_stats = nullptr;
    QLabel* m_good = nullptr;
    QLabel* m_bad = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_repeat = nullptr;
    QPushButton* m_abort = nullptr;

private:
    void Start();
    // Ends the window once the report asked to close.
    void CloseIfAsked();
    // Gives the status line the height of all its wrapped lines at its width: the layout
    // alone would squeeze a long status into the room it had when the window opened.
    void FitStatusHeight();

    QTimer* m_lampTimer = nullptr;
    bool m_started = false;
};
