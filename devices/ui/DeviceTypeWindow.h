#pragma once
// "Device Type Selection": the filters, the list of matching devices that a scan of the
// database fills while the user goes on typing, the details and package picture of the
// highlighted device, and OK, Cancel, Code, Auto, View Device Note and Output List. A hidden
// diagnostics area opens with a right double click in the top-left corner.

#include "devices/DeviceTypeDlg.h"

#include <QDialog>
#include <QElapsedTimer>

class CDeviceListModel;
class CPackagePicture;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeView;

class CDeviceTypeWindow : public QDialog, private IDeviceScanView {
    Q_OBJECT
public:
    explicit CDeviceTypeWindow(CDeviceTypeDlg& model, QWidget* parent = nullptr);
    ~CDeviceTypeWindow() override;

    // OK and Cancel wait for a running scan to stop.
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void OnScanStart() override;
    void OnMatchAdded(size_t index) override;
    void OnScanEnd() override;

    QWidget* CreateFilters();
    QWidget* CreateDetails();
    QWidget* CreateDiagnostics();
    QLayout* CreateButtons();
    void FillFilterControls();
    void FiltersChanged();
    void JtagClicked(bool checked);
    void ClearFilters();
    void Rescan();
    void TakeMatches();
    void ShowDetails();
    void ClearDetails();
    void SortByColumn(int column);
    void Code();
    void Auto();
    void ViewNote();
    void OutputList();
    void ShowDiagnostics(bool shown);
    int HighlightedMatch() const;

    CDeviceTypeDlg& m_model;
    CDeviceListModel* m_list = nullptr;
    bool m_guard = false;
    bool m_ending = false;
    QElapsedTimer m_sinceTaken;
    uint16_t m_noteNumber = 0;

    QComboBox* m_manufacturer = nullptr;
    QComboBox* m_category = nullptr;
    QComboBox* m_package = nullptr;
    QLineEdit* m_adapter = nullptr;
    QCheckBox* m_jtag = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_count = nullptr;
    QProgressBar* m_searching = nullptr;
    QTreeView* m_view = nullptr;
    CPackagePicture* m_picture = nullptr;
    QGroupBox* m_diagnostics = nullptr;
    QCheckBox* m_private = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_code = nullptr;
    QPushButton* m_auto = nullptr;
    QPushButton* m_note = nullptr;
    QPushButton* m_output = nullptr;
    // Details, in the order of CDeviceDetails.
    struct DetailLabels {
        QLabel *title, *category, *pins, *bottomLabel, *bottom, *fileFormat, *topLabel, *top,
            *voltage, *algorithm, *specials, *code;
    } m_details{};
    QLabel* m_diagnosticValues[10] = {};
};
