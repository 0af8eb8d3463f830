#pragma once
// The Pelican controller: the serial-EEPROM programmer without a processor of its own. The
// program drives the 24Cxx in its socket through the serial EEPROM bus (CPelicanBus) and
// offers three operations: read into a new object window, blank check and checksum (the
// 32-bit byte sum). It has no identification, no settings sent to the hardware, no serial
// numbers, scripts, special functions or programming. Its commands run on line and in demo
// mode, where the bus answers as a blank device.

#include "buffer/DocServices.h"
#include "controllers/OperationFrame.h"
#include "controllers/PelicanBus.h"
#include "controllers/ProgSettingsDlg.h"
#include "controllers/ProgrammerController.h"
#include "devices/DeviceTypeDlg.h"
#include "devices/DeviceTypeOwner.h"
#include "platform/ShellState.h"

#include <cstdint>

class CPelicanCtrl : public IProgrammerController,
                     public IFrameController,
                     public IDeviceTypeOwner,
                     public IDocumentController {
public:
    enum : int { OP_READ = 1, OP_BLANK_CHECK = 2, OP_CHECKSUM = 4 };
    // Reads move at most this much per block.
    static constexpr uint32_t kReadChunk = 0x20000;

    CPelicanCtrl();
    ~CPelicanCtrl() override;
    CPelicanCtrl(const CPelicanCtrl&) = delete;
    CPelicanCtrl& operator=(const CPelicanCtrl&) = delete;

    // ---- Connection and device type ----------------------------------------------------------
    // Sets the bus and the models up and, on line or in demo mode, selects the device stored
    // in the settings (none else); the connection mode.
    int Connect();
    int Disconnect() override;
    int ChooseDeviceType() override { return m_device.DoModal(); }
    IDeviceTypeOwner& DeviceTypeOwner() override { return *this; }
    // On line or in demo mode; a code no record has leaves the device as it was and answers 1.
    int SetDeviceTypeByCode(uint16_t code);
    // Shows the selected device; nothing goes to the hardware. 1, or 0 off line.
    int SetDeviceType();
    CDeviceTypeDlg& GetDeviceTypeDlg() override { return m_device; }
    CProgSettingsDlg& GetProgSettings() override { return m_settings; }
    CPelicanBus& GetBus() { return m_bus; }
    COperationFrame& GetFrame() { return m_frame; }

    // ---- IProgrammerController: no serial numbers, special functions or scripts ---------------
    void Start(int) override {
        Connect();
        m_device.ShowDeviceInStatusBar();
    }
    void SaveModelSettings() override {
        m_settings.SaveSettings(-1);
        m_device.SaveTypeSettings(-1);
    }
    bool SerialArmed() override { return false; }
    bool SpecialArmed() override { return false; }

    // ---- Commands (1 when the report ran, 0 when a check stopped it) -------------------------
    int ReadDevice() override;
    int BlankCheck() override;
    int Checksum() override;

    // ---- Operation plumbing ------------------------------------------------------------------
    void SetReportOperation(int operation);
    int BeginOperation() { return m_bus.IsReady(); }
    int IsStatusOk() const;

    // ---- Bodies --------------------------------------------------------------------------------
    int DoReadDevice();
    int DoBlankCheck();
    int DoChecksum();

    // ---- IFrameController ----------------------------------------------------------------------
    int RunOperation(int operationCode) override;
    CDeviceTypeDlg& DeviceModel() override { return m_device; }
    CHostProt* Protocol() override { return nullptr; }
    int ReportModel() const override { return MODEL_PELICAN; }
    int Family() const override { return FAMILY_PELICAN; }
    int ReportFamily() const override { return FAMILY_PELICAN; }

    // ---- IDeviceTypeOwner ----------------------------------------------------------------------
    int GetReportOperation() const override { return m_reportOperation; }
    int GetChecksumWidth() const override { return m_settings.GetChecksumWidth(); }
    int ApplySelectedDevice() override { return SetDeviceType(); }
    int SelectDeviceByCode(uint16_t code) override {
        return SetDeviceTypeByCode(code) && m_device.GetDeviceCode() == code ? 1 : 0;
    }
    // A Pelican favourite keeps the programmer settings alone and restores nothing.
    void SaveToFavourite(int slot) override { m_settings.SaveSettings(slot); }
    int LoadFromFavourite(int) override { return 0; }

    // ---- IDocumentController -------------------------------------------------------------------
    void SetCurrentDocument(CObjDoc* document) override { m_frame.SetTargetDocument(document); }
    CObjDoc* GetCurrentDocument() const override { return m_frame.GetTargetDocument(); }

private:
    COperationReport* Report() const { return m_frame.Report(); }
    // The bus through memory area 0, range by range, with the supply on; false ends the body
    // with 0. A device that does not answer ends the ranges early.
    using BlockStep = bool (CPelicanCtrl::*)(uint32_t address, uint32_t count);
    bool ForEachRange(BlockStep step);
    bool ReadPiece(uint32_t address, uint32_t count);
    bool BlankCheckPiece(uint32_t address, uint32_t count);
    bool ChecksumPiece(uint32_t address, uint32_t count);
    // The body of the blank check and the checksum: the device's ranges through the step.
    int RunCheck(int operation, BlockStep step);
    // The closing steps: socket report, byte sum (when shown), Finish and the result rule.
    int Finish(bool showSum);
    // No device type: the report says so and stays open.
    int NoDeviceType();

    CPelicanBus m_bus;
    CDeviceTypeDlg m_device;
    CProgSettingsDlg m_settings;
    COperationFrame m_frame;
    int m_reportOperation = ROP_NONE;
    // The document of the read in progress and its buffer.
    CObjFile* m_readBuffer = nullptr;
    std::vector<uint8_t> m_piece;
};
