#pragma once
// A usb library binding the test controls: its version, the adapters plugged in and whether
// they open. The state outlives the binding, which the port object owns.

#include "link/UsbLink.h"

struct FakeUsbState {
    int version = 0x101;
    int programmers = 1;
    bool openOk = true;
    int opens = 0;
    int closes = 0;
    int tidies = 0;
};

class CFakeUsb : public IUsbLink {
public:
    explicit CFakeUsb(FakeUsbState& state) : s(state) {}

    int PutC(uint8_t) override { return kPutOk; }
    int PutCFlush() override { return kPutOk; }
    int PutCtrlAndFlush(int) override { return 1; }
    int PutS(const char*) override { return kPutOk; }
    int GetC() override { return -1; }
    int IsC() override { return 0; }
    int PutBuf(const uint8_t*, uint32_t&) override { return kBufOk; }
    int GetBuf(uint8_t*, uint32_t& count) override {
        count = 0;
        return kBufOk;
    }
    int ClearChecksum() override { return 1; }
    uint32_t GetChecksum() override { return 0; }
    int GetAdapterSerial() override { return 4711; }
    int InitDll() override { return 1; }
    int DllGetVersion() override { return s.version; }
    int GetQtyOfProgrammers() override { return s.programmers; }
    int Open() override {
        ++s.opens;
        return s.openOk ? 1 : 0;
    }
    void CloseAdapter() override { ++s.closes; }
    void TidyUpForExit() override { ++s.tidies; }

    // Makes the port's usb loader bind this fake over the state.
    static void Install(FakeUsbState& state) {
        SetUsbLinkLoader([&state] { return std::make_unique<CFakeUsb>(state); });
    }

private:
    FakeUsbState& s;
};
