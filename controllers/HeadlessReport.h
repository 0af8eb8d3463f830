#pragma once
// An operation report without a window: DoModal runs the body at once on the calling thread,
// and everything the body shows is recorded for the caller to read.

#include "controllers/OperationReport.h"

#include <map>
#include <string>
#include <vector>

class CHeadlessReport : public COperationReport {
public:
    struct SocketView {
        std::string text;
        int colour = 0;
        int lamp = 0;
        bool textSet = false;
        bool lampSet = false;
    };

    void SetModel(int value) override { model = value; }
    void SetFamily(int value) override { family = value; }
    void SetTitleId(uint32_t id) override { titleId = id; }
    void SetOperation(IOperationRunner* controller, int code) override {
        runner = controller;
        operationCode = code;
    }
    void EnableRepeat() override { repeatEnabled = true; }
    void SetMasterSplit(int split) override { masterSplit = split; }
    int DoModal() override;
    void Finish() override;
    void FinishBrokenOff() override { finished = true; }
    int IsAborted() override;
    void AddLogId(uint32_t id) override { logIds.push_back(id); }
    void AddLog(const std::string& text) override { logLines.push_back(text); }
    void SetProgress(int percent) override;
    void SetStatus(const std::string& text) override { status = text; }
    void SetStatusId(uint32_t id) override;
    void SetSubStatus(const std::string& text) override { subStatus = text; }
    void SetAddressRange(uint32_t fileFrom, uint32_t fileTo, uint32_t deviceFrom,
                         uint32_t deviceTo) override;
    void SetDeviceText(const std::string& text) override { deviceText = text; }
    void SetChecksum(uint32_t value, int digits, int socket) override;
    void SetCrc(uint32_t value, int digits) override;
    void SetResultText(const std::string& text, int socket, int colour) override;
    void SetLampState(int state, int socket) override;
    void SetOverallResult(int result) override { overall = result; }
    void AddCounts(int addGood, int addBad) override {
        good += addGood;
        bad += addBad;
    }
    void ShowMasterChecksums(int on) override { mastersShown = on != 0; }

    // The user presses Abort: at once (abortAfterPolls 0), or once IsAborted was asked this
    // many times; -1 never.
    int abortAfterPolls = -1;

    // What the body showed.
    int model = 0, family = 0, operationCode = 0;
    uint32_t titleId = 0;
    IOperationRunner* runner = nullptr;
    bool repeatEnabled = false;
    bool finished = false;
    int bodyResult = -1;
    std::vector<uint32_t> logIds;
    std::vector<std::string> logLines;
    int masterSplit = 1;
    std::vector<int> progress; // every value set, in order
    std::string status, subStatus, deviceText, addressLine, checksumText, crcText;
    // The checksums by index: the gang report's eight masters.
    uint32_t checksums[8] = {};
    int checksumDigits = 0;
    uint32_t statusId = 0;
    SocketView sockets[16];
    int overall = 0;
    int good = 0, bad = 0;
    bool mastersShown = false;
    int abortPolls = 0;

    int Progress() const { return progress.empty() ? -1 : progress.back(); }
};
