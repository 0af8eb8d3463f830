#pragma once
// The "Job Report" window over its model (CJobReportDlg): laid out by the dialog-unit
// positions of its template, it paints the heading, the count panels, the yellow message box
// of a prompt and the check lamps itself. A moment after it opens it runs the script, and it
// closes when the run returns; the operator cannot close it, only abort the run. Its prompts
// keep their own event loop, in which Enter, Esc, A, Y and N answer.

#include "controllers/GangReportLayout.h"
#include "script/JobReportDlg.h"

#include <QDialog>

#include <array>
#include <functional>

class CJobListBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CJobReportWindow : public QDialog, public IJobReportView {
    Q_OBJECT
public:
    // The delay between opening and the start of the run, in milliseconds.
    static constexpr int kStartDelayMs = 10;

    CJobReportWindow(CJobReportDlg& model, std::function<void()> run, QWidget* parent = nullptr);
    ~CJobReportWindow() override;

    // IJobReportView
    void Refresh() override;
    void RunPrompt() override;

    // Esc asks the run to abort, as Abort does; the close box does nothing: a run ends by
    // itself or by its abort.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Start();
    QRect Area(const DialogRect& rect) const;
    void Place(QWidget* widget, const DialogRect& rect);
    QLabel* MakeLine(const char* name, const DialogRect& rect, bool sunken);
    void ShowPrompt();
    void PaintPanel(QPainter& painter, const DialogRect& rect, const QColor& colour,
                    const std::string& text) const;
    void EntryEdited(const QString& text);
    void MenuRowChanged(int row);

    CJobReportDlg& m_model;
    std::function<void()> m_run;
    bool m_started = false;
    bool m_finished = false;
    QPushButton* m_ok = nullptr;
    QPushButton* m_abort = nullptr;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
    QLineEdit* m_entry = nullptr;
    CJobListBox* m_list = nullptr;
    QLabel* m_fileName = nullptr;
    QGroupBox* m_settingsBox = nullptr;
    std::array<QLabel*, 8> m_settingLines{};
    std::array<QLabel*, 5> m_lampLabels{};
    bool m_filling = false;
};
