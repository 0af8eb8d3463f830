// The host protocol's side of the programmer's replies: reply lines, the status line and
// socket report, phase streams of long operations, block transfers with their checksums and
// early replies. The first bytes choose the family, the socket count, the port class and a
// list of up to 16 commands with their arguments; the rest is everything the programmer says,
// in chunks it says as the host talks to it. When it runs out the programmer falls silent
// (the link timeout runs out on the test clock) or is unplugged.

#include "link/HostProt.h"
#include "controllers/HeadlessReport.h"
#include "link/ComPort.h"
#include "link/LinkTimeout.h"
#include "link/LinkTransport.h"
#include "platform/ShellState.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingUi.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// A programmer whose every word comes from the fuzz input: its replies are chunks, each
// after its 16-bit length, and it says the next one whenever the host sends something after
// it has read all of the last. What it said and the host has not read when the host sends a
// command is stale, as on the real link.
class CFuzzTransport : public ILinkTransport {
public:
    CFuzzTransport(std::string replies, int portClass, bool unplugAtEnd, bool talkWhileSent)
        : m_replies(std::move(replies)), m_portClass(portClass), m_unplugAtEnd(unplugAtEnd),
          m_talkWhileSent(talkWhileSent) {}

    int GetPortClass() const override { return m_portClass; }
    // The byte's value is ignored: sending it only gives the programmer its turn to speak. Speak
    // comes first, so a chunk released by this very byte can already count as talking.
    int PutC(uint8_t) override {
        Speak();
        return m_talkWhileSent && IsC() ? kPutPeerTalking : kPutOk;
    }
    int PutCFlush() override { return kPutOk; }
    int PutCtrlAndFlush(int) override {
        Speak();
        return 1;
    }
    int PutS(const char* text) override { return PutSUntilReturn(text); }
    int GetC() override {
        // The cast keeps a reply byte of 0xFF as 255, apart from the -1 that means nothing has
        // come. The link is reported gone only after the last chunk has been read to its end.
        if (m_at < m_said.size())
            return static_cast<uint8_t>(m_said[m_at++]);
        return m_unplugAtEnd && m_next >= m_replies.size() ? kGetLinkGone : -1;
    }
    int IsC() override { return m_at < m_said.size(); }
    int PutBuf(const uint8_t* data, uint32_t& count) override {
        Speak();
        // An early reply refuses the whole block: count goes back as 0 and the checksum is left
        // alone.
        if (m_talkWhileSent && IsC()) {
            count = 0;
            return kBufPeerTalking;
        }
        for (uint32_t i = 0; i < count; ++i)
            m_sum += data[i];
        return kBufOk;
    }
    int GetBuf(uint8_t* data, uint32_t& count) override {
        // Gives what is there, which may be less than asked for, and count tells how much. It
        // fails only when nothing was delivered and an unplugged programmer has no words left.
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(count, m_said.size() - m_at));
        for (uint32_t i = 0; i < n; ++i) {
            data[i] = static_cast<uint8_t>(m_said[m_at++]);
            m_sum += data[i];
        }
        count = n;
        return n == 0 && m_unplugAtEnd && m_next >= m_replies.size() ? kBufFailed : kBufOk;
    }
    int ClearChecksum() override {
        m_sum = 0;
        return 1;
    }
    // One sum for both directions, wrapping at 32 bits, counting the bytes of PutBuf and GetBuf
    // but not those of PutC and GetC.
    uint32_t GetChecksum() override { return m_sum; }

private:
    // Called only from the sending methods, so a host that just waits hears no new chunk. Nothing
    // happens until the last chunk is fully read.
    void Speak() {
        if (m_at < m_said.size() || m_next >= m_replies.size())
            return;
        CFuzzInput rest(reinterpret_cast<const uint8_t*>(m_replies.data()) + m_next,
                        m_replies.size() - m_next);
        // The length is low byte first: 03 00 61 62 63 says "abc". A length beyond the end gives
        // what is left, and a length of 0 leaves the programmer silent for this send.
        const std::vector<uint8_t> chunk = rest.Bytes(rest.Word());
        // Turns what is left into an absolute position: with 20 reply bytes, m_next at 5 and a
        // chunk of 3, 10 bytes are left and m_next becomes 10. It moves on with each chunk, so the
        // replies do run out.
        m_next = m_replies.size() - rest.Left();
        m_said.assign(chunk.begin(), chunk.end());
        m_at = 0;
    }

    std::string m_replies;
    size_t m_next = 0;
    std::string m_said;
    size_t m_at = 0;
    int m_portClass;
    bool m_unplugAtEnd;
    bool m_talkWhileSent;
    uint32_t m_sum = 0;
};

// What the commands of one input share. Each takes its arguments from args where the one before
// stopped, so a command that read one byte more would shift all that follow.
struct Session {
    CHostProt& prot;
    CHeadlessReport& report;
    CFuzzInput& args;
};

// Transfers are kept small: their size comes from one argument byte.
uint32_t TransferSize(CFuzzInput& args) { return 1 + args.Byte() * 3u; }

void Upload(Session& s) {
    const uint32_t count = TransferSize(s.args);
    // The input order is size, flags, address. Bits 0 and 1 are passed on as the last two
    // arguments, and bit 2 decides whether a report is given or null.
    const uint8_t flags = s.args.Byte();
    // Exactly count bytes long, so a reply written past the end leaves the vector's storage, where
    // a memory sanitizer can catch it.
    std::vector<uint8_t> back(count);
    int result = 0;
    s.prot.InitTransfer(count);
    s.prot.Upload(s.args.Word(), count, back.data(), (flags & 4) ? &s.report : nullptr, result,
                  flags & 1, flags & 2);
}

void Download(Session& s) {
    const uint32_t count = TransferSize(s.args);
    const bool shortForm = s.args.Byte() & 1;
    // The content is fixed because the replies are what is under test; no input bytes are spent on
    // it.
    std::vector<uint8_t> data(count, 0x5A);
    int result = 0;
    s.prot.InitTransfer(count);
    // Each stage runs only if the one before returned success and left XFER_OK in result, so an
    // early reply or a failure ends the download here. All three stages get the same shortForm.
    if (!s.prot.StartDownload(s.args.Word(), count, result, shortForm) || result != XFER_OK)
        return;
    if (s.prot.SendData(data.data(), count, &s.report, result, shortForm) != 1 || result != XFER_OK)
        return;
    s.prot.EndDownload(result, shortForm);
}

void Special(Session& s) {
    // At most 7 bytes, and possibly none, so an empty block is tried as well.
    const size_t n = s.args.Byte() % 8;
    SpecialBlock block = s.args.Bytes(n);
    SpecialBlock answer;
    s.prot.SendSpecialHXS(&s.report, block, answer);
}

using Command = void (*)(Session&);

// A command byte picks an entry by its remainder: with 59 entries, 0 to 58 pick directly and 60
// picks entry 1. Inserting or removing an entry in the middle would change what stored inputs do,
// so new ones belong at the end.
const Command kCommands[] = {
    [](Session& s) {
        std::string text;
        s.prot.GetIdent(text);
    },
    [](Session& s) {
        char text[16];
        s.prot.GetIdent(text, sizeof text);
    },
    [](Session& s) {
        uint16_t version = 0;
        s.prot.GetFirmwareVersion(version);
    },
    [](Session& s) {
        uint16_t reply = 0;
        s.prot.SendHostVersion(0x0101, reply);
    },
    [](Session& s) { s.prot.GetStatus(); },
    [](Session& s) { s.prot.GetStepStatus(); },
    [](Session& s) { s.prot.ClearStatus(); },
    [](Session& s) { s.prot.ReportStatusError(&s.report); },
    [](Session& s) { s.prot.BuildSocketReport(&s.report); },
    [](Session& s) { s.prot.SetDeviceType(s.args.Word()); },
    [](Session& s) {
        // Taken in its own statement, as in the other commands with several arguments: C++ does
        // not fix the order in which a call's arguments are evaluated, so two reads in one call
        // could swap between compilers.
        const uint16_t index = s.args.Byte();
        s.prot.SendParameter(index, s.args.Dword());
    },
    [](Session& s) {
        uint32_t value = 0;
        s.prot.QueryHG(value);
    },
    [](Session& s) {
        uint16_t value = 0;
        s.prot.QueryHW(value);
    },
    [](Session& s) { s.prot.RunChecksumXA(&s.report); },
    [](Session& s) { s.prot.RunBlankCheckXB(&s.report); },
    [](Session& s) { s.prot.RunProgramXP(&s.report); },
    [](Session& s) { s.prot.RunAutoTypeA(&s.report); },
    [](Session& s) { s.prot.RunReadR(&s.report); },
    [](Session& s) { s.prot.RunVerifyV(&s.report); },
    [](Session& s) { s.prot.RunProgramStepY(&s.report); },
    [](Session& s) { s.prot.RunIdentifyF(&s.report, s.args.Word()); },
    [](Session& s) { s.prot.RunRamTestXT(&s.report, s.args.Byte() & 3); },
    [](Session& s) {
        uint32_t low = 0, high = 0, nominal = 0;
        s.prot.QueryVerifyVoltages(low, high, nominal);
    },
    [](Session& s) {
        uint32_t a = 0, b = 0;
        s.prot.QueryChecksumWidth(a, b);
    },
    [](Session& s) {
        uint32_t mode = 0, value = 0;
        s.prot.QueryMasterChecksum(mode, value);
    },
    [](Session& s) {
        uint32_t from = 0, to = 0;
        s.prot.QueryAddressRange(from, to);
    },
    [](Session& s) {
        uint32_t value = 0;
        s.prot.SetMountCheck(s.args.Byte() & 1, value);
    },
    [](Session& s) {
        int on = 0;
        s.prot.QuerySpecialAuto(s.args.Byte() % 4, on);
    },
    [](Session& s) { s.prot.GetBufferSize(); },
    [](Session& s) {
        const uint32_t start = s.args.Word();
        s.prot.BlankCheckRange(&s.report, start, s.args.Word());
    },
    [](Session& s) {
        const uint32_t start = s.args.Word();
        s.prot.ChecksumRange(&s.report, start, s.args.Word());
    },
    [](Session& s) { s.prot.JamStart(); },
    [](Session& s) { s.prot.ReturnToIdle(); },
    [](Session& s) { s.prot.DrainInput(); },
    Upload,
    Download,
    Special,
    [](Session& s) {
        const size_t n = s.args.Byte() % 8;
        s.prot.SendSpecialS(&s.report, s.args.Bytes(n));
    },
    // Added later, after the first 38: a choice byte below 38 still picks what it picked
    // when the seeds were made.
    [](Session& s) {
        const size_t n = s.args.Byte() % 8;
        s.prot.SendSpecialHS(&s.report, s.args.Bytes(n));
    },
    [](Session& s) { s.prot.RunEraseXE(&s.report); },
    [](Session& s) { s.prot.RunBlankCheckB(&s.report); },
    [](Session& s) { s.prot.RunChecksumC(&s.report); },
    [](Session& s) { s.prot.RunEraseE(&s.report); },
    [](Session& s) { s.prot.RunProgramStepZ(&s.report); },
    [](Session& s) {
        // from, to and the third word are read in this order, six bytes in all. Nothing keeps from
        // below to, so reversed ranges are tried too.
        const uint32_t from = s.args.Word();
        const uint32_t to = s.args.Word();
        s.prot.RunRamFillXK(&s.report, from, to, s.args.Word());
    },
    [](Session& s) {
        uint32_t low = 0, high = 0, nominal = 0;
        const uint16_t a = s.args.Word();
        s.prot.SetVerifyVoltages(a, s.args.Word(), low, high, nominal);
    },
    [](Session& s) {
        uint32_t a = 0, b = 0;
        const int width = s.args.Byte() % 3;
        s.prot.SetChecksumWidth(width, s.args.Byte() % 3, a, b);
    },
    [](Session& s) {
        uint32_t mode = 0, value = 0;
        s.prot.SetMasterChecksum(s.args.Byte() % 4, mode, value);
    },
    [](Session& s) {
        uint32_t from = s.args.Word();
        uint32_t to = s.args.Word();
        s.prot.SetAddressRange(from, to);
    },
    [](Session& s) {
        // Covers 0 to 15 whatever socket count the setup byte chose, so numbers beyond that count
        // occur.
        const int socket = s.args.Byte() % 16;
        const int code = s.args.Byte();
        s.prot.SetSocketResult(socket, code, s.args.Dword());
    },
    [](Session& s) {
        uint16_t out = 0;
        s.prot.SetAccessTime(s.args.Word(), out);
    },
    [](Session& s) {
        uint32_t out = 0;
        s.prot.SetJtagVoltage(s.args.Word(), out);
    },
    [](Session& s) {
        uint32_t value = 0;
        s.prot.QueryReverseCheck(value);
    },
    [](Session& s) { s.prot.JamEnd(); },
    [](Session& s) { s.prot.SendJ(); },
    [](Session& s) { s.prot.SendHMK(s.args.Word()); },
    [](Session& s) { s.prot.SetTransferKind(s.args.Byte() % 4); },
    [](Session& s) { s.prot.SetRecordLoading(s.args.Byte()); },
    [](Session& s) { s.prot.RunOperation(&s.report, s.args.UpTo(0)); },
};

// Indexed by two bits of the setup byte, so it must keep exactly four entries unless that mask
// changes with it.
constexpr int kFamilies[] = {FAMILY_VIREO, FAMILY_HALCYON, FAMILY_GARNET, FAMILY_PELICAN};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CFuzzInput head(data, size);
    // Bit 0 picks USB or parallel, bit 1 unplugging at the end, bit 2 talking while the host
    // sends, bits 3 and 4 the family, and bits 5 to 7 the sockets. 0xA9 means USB, a programmer
    // that falls silent, no early talk, FAMILY_HALCYON and 1 + 5 * 2 = 11 sockets.
    const uint8_t setup = head.Byte();
    const size_t count = head.Byte() % 17;
    // The commands and their arguments, then the programmer's words.
    const std::string commands = head.UpTo(0xFF);
    // The 0xFF that ends the commands is consumed and belongs to neither part. No command or
    // argument byte can therefore be 0xFF, which caps TransferSize at 1 + 254 * 3 = 763. Without a
    // 0xFF there are no replies at all.
    const std::string replies = head.Rest();

    CRecordingUi ui;
    CScopedFakeClock clock;
    // Must be undone at the end, like the shell state: both outlive this call, and many inputs run
    // in one process.
    SetLinkTimeoutMs(50);
    Shell() = CShellState{};
    Shell().connectionMode = CONNECTION_ONLINE;
    // Declared before prot, which keeps a pointer to it, so that the port is destroyed after prot.
    CComPort port;
    port.AttachTransport(std::make_unique<CFuzzTransport>(
        replies, (setup & 1) ? PORT_USB : PORT_PARALLEL, setup & 2, setup & 4));
    CHostProt prot;
    prot.AttachPort(&port);
    prot.SetFamily(kFamilies[(setup >> 3) & 3]);
    prot.SetSocketCount(1 + ((setup >> 5) & 7) * 2);
    CHeadlessReport report;
    CFuzzInput args(reinterpret_cast<const uint8_t*>(commands.data()), commands.size());
    Session session{prot, report, args};
    // A failed command does not stop the loop, so later ones also run on a dead or confused link.
    // When the command bytes run out the reads give 0, and the remaining turns all run entry 0.
    for (size_t i = 0; i < count; ++i)
        kCommands[args.Choice(std::size(kCommands))](session);
    SetLinkTimeoutMs(kDefaultLinkTimeoutMs);
    Shell() = CShellState{};
    return 0;
}
