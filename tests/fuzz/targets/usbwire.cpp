// The usb library's side of the emulator socket protocol: frames from the server decoded on
// an adapter's input and output pipes, under the link's open handshake, escaped output,
// input buffer and checksum. The input holds what the server says on the output pipe (its
// 16-bit length first), the host's calls (their 16-bit length first) and, as the rest, what
// it says on the input pipe. Each stream is all the server will ever send: after it the
// connection ends, so no wait is real; the library's clock is a virtual one.

#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzInput.h"
#include "usb/AdapterTable.h"
#include "usb/EmulatorPipe.h"
#include "usb/EmulatorWire.h"
#include "usb/UsbAdapterLink.h"
#include "usb/UsbClock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kAdapterPath = "/dev/bus/usb/001/002";
constexpr uint16_t kMostCallBytes = 4096;

uint64_t g_nowMs = 0;
// The server ends of the connections of one input, closed after it.
std::vector<int> g_serverEnds;
uint64_t Now(void*) { return g_nowMs; }
void Pass(void*, uint32_t ms) { g_nowMs += ms; }

// A connection whose server end has said everything it will: the library's end, or -1.
int ServerThatSays(const std::string& said) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return -1;
    WireSendAll(ends[1], reinterpret_cast<const uint8_t*>(said.data()), said.size());
    // The server end stays open for reading, so what the library writes is taken, and no
    // longer writes: the library sees the end of the stream after what was said.
    ::shutdown(ends[1], SHUT_WR);
    g_serverEnds.push_back(ends[1]);
    return ends[0];
}

class CFuzzBackend : public IUsbBackend {
public:
    CFuzzBackend(std::string output, std::string input, const CUsbClock& clock)
        : m_output(std::move(output)), m_input(std::move(input)), m_clock(clock) {}
    bool Start(IAdapterEvents&) override { return true; }
    void Stop() override {}
    bool QuerySerial(const std::string&, uint32_t& serial) override {
        serial = 1;
        return true;
    }
    std::unique_ptr<IUsbPipe> OpenPipe(const std::string&, bool input) override {
        const int fd = ServerThatSays(input ? m_input : m_output);
        if (fd < 0)
            return nullptr;
        return std::make_unique<CEmulatorPipe>(fd, m_clock);
    }

private:
    std::string m_output;
    std::string m_input;
    const CUsbClock& m_clock;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFuzzInput head(data, size);
    const std::vector<uint8_t> outputBytes = head.Bytes(head.Word());
    // Few enough calls that what the library writes always fits the unread socket.
    const std::vector<uint8_t> callBytes = head.Bytes(head.Word() % kMostCallBytes);
    const std::string inputSaid = head.Rest();

    CUsbClock clock;
    clock.Install(Now, Pass, nullptr);
    CAdapterTable table;
    table.AdapterArrived(kAdapterPath);
    CFuzzBackend backend(std::string(outputBytes.begin(), outputBytes.end()), inputSaid, clock);
    {
        CUsbAdapterLink link(table, clock);
        link.SetBackend(&backend);
        if (link.Open()) {
            CFuzzInput calls(callBytes.data(), callBytes.size());
            while (calls.Left() > 0) {
                switch (calls.Choice(8)) {
                case 0: link.PutC(calls.Byte()); break;
                case 1: link.PutCFlush(); break;
                case 2: link.PutCtrlAndFlush(calls.Byte() & 3); break;
                case 3: link.PutS("HG\r"); break;
                case 4: {
                    const std::vector<uint8_t> block = calls.Bytes(calls.Byte());
                    const int count = static_cast<int>(block.size());
                    link.PutBuf(reinterpret_cast<const char*>(block.data()), &count);
                    break;
                }
                case 5: link.GetC(); break;
                case 6: {
                    char buffer[CUsbAdapterLink::kInputSize + 16];
                    unsigned count = calls.Byte() + 16u;
                    link.GetBuf(buffer, &count);
                    break;
                }
                default:
                    link.IsC();
                    link.ClearChecksum();
                    break;
                }
            }
            link.Close();
        }
    }
    for (int fd : g_serverEnds)
        ::close(fd);
    g_serverEnds.clear();
    return 0;
}
