// The Garnet's read: a memory device uploaded range by range into a new object window, a fuse
// device as one raw image mapped through the device's transforms; and the compare, which
// reads the device and reports its differences from the object window.

#include "buffer/DocServices.h"
#include "buffer/FileDefaults.h"
#include "buffer/ObjFile.h"
#include "controllers/ControllerMessages.h"
#include "controllers/GarnetCtrl.h"
#include "controllers/VireoCtrl.h"
#include "devices/MemoryMap.h"
#include "devices/TextMap.h"
#include "devices/XformTypes.h"
#include "formats/JedFileRead.h"

#include <algorithm>

namespace {
constexpr int kSocketLocked = 150;
} // namespace

int CGarnetCtrl::ReadMemoryDevice() { return ReadMemoryInto(false); }

int CGarnetCtrl::CompareMemoryDevice() {
    m_compareSource = m_frame.GetTargetDocument();
    return ReadMemoryInto(true);
}

int CGarnetCtrl::ReadMemoryInto(bool compare) {
    m_frame.BeginBody();
    // A read takes the device's bytes; a compare the device's memory map.
    const uint32_t size =
        compare ? m_device.GetAreaEnd(MA_DEVICE) + 1 : m_device.GetDeviceInfo().Size;
    m_frame.SetTargetDocument(nullptr);
    CObjFile* read = m_frame.NewTargetBuffer(size);
    if (!read)
        return 0;
    CObjFile& buffer = *read;
    buffer.SetRange(0, size ? size - 1 : 0);
    COperationReport* report = Report();
    report->AddLogId(IDS_STEP_READING);
    m_protocol.InitTransfer(compare ? static_cast<uint32_t>(m_device.GetAreaSize(MA_DEVICE))
                                    : size);
    std::vector<uint8_t> chunk(kMemoryChunk);
    int result = XFER_OK;
    // Uploads [start, last] into the buffer until a transfer result ends it; 0 after a
    // message.
    auto readRange = [&](uint32_t start, uint32_t last) {
        for (uint64_t address = start; address <= last && result == XFER_OK;) {
            const uint32_t n = static_cast<uint32_t>(
                std::min<uint64_t>(uint64_t{last} - address + 1, kMemoryChunk));
            if (!UploadChunk(static_cast<uint32_t>(address), n, chunk.data(), result))
                return 0;
            if (result != XFER_OK)
                break;
            if (!m_frame.StoreRead(buffer, static_cast<uint32_t>(address), chunk.data(), n))
                return 0;
            address += n;
        }
        return 1;
    };
    if (compare) {
        uint32_t start = 0, last = 0;
        for (int first = 1;
             result == XFER_OK && m_device.GetAddressRange(MA_DEVICE, start, last, first);
             first = 0)
            if (!readRange(start, last))
                return 0;
    } else if (size && !readRange(0, size - 1)) {
        return 0;
    }
    if (result == XFER_OK)
        m_frame.ShowNewWindow(true);
    MarkSocketOkIfIdle();
    const HostStatusRecord& status = m_protocol.Status();
    const int code = status.socketCodes[0];
    if ((code != SRC_DONE && !(compare && code == kSocketLocked)) || (status.statusCode & 0x80)) {
        m_frame.CloseNewWindow();
        read = nullptr;
    }
    if (!m_protocol.BuildSocketReport(report))
        return 0;
    if (IsStatusOk() && !m_frame.WasInterrupted() && !ShowDeviceChecksum())
        return 0;
    const bool statusOk = IsStatusOk() != 0;
    const int rule = m_frame.FinishBody(statusOk);
    if (!compare || !statusOk || m_frame.WasInterrupted() || !read || !m_compareSource)
        return rule;
    // The differences, in a report window of their own; the operation report closes.
    m_frame.CompareWithRead(m_compareSource);
    return 0;
}

int CGarnetCtrl::ReadFuseDevice() {
    m_frame.BeginBody();
    m_frame.SetTargetDocument(nullptr);
    // The selector has shown why it would stop; the read goes on with what the model holds.
    m_xforms.RunSelector();
    if (FileDefaults().GetReadAutoClose())
        if (IDocumentShell* shell = GetDocumentShell())
            shell->CloseAllDocuments(false);
    CObjFile* read = m_frame.NewTargetBuffer(0);
    if (!read)
        return 0;
    CObjFile& buffer = *read;
    uint8_t* window = nullptr;
    uint32_t windowSize = 0;
    if (!buffer.GetWindow(&window, &windowSize) || !WindowHoldsFuseImage(windowSize))
        return 0;
    std::vector<uint8_t> raw, mapped(kXformBufferSize);
    bool used = false;
    if (!UploadFuseImage(IDS_STEP_READING, raw, used))
        return 0;
    const DeviceInfo& info = m_device.GetDeviceInfo();
    if (used) {
        if (!m_xforms.ScatterMap(raw.data(), mapped.data(), kXformBufferSize) ||
            !m_xforms.ScatterEMap(mapped.data(), window, kXformBufferSize, info.EMapNumber))
            return 0;
        const uint32_t fuses = info.Size;
        buffer.SetFuseCount(fuses);
        const std::string description =
            "JEDEC Fuse map of " + info.DisplayName +
            "\r\nCreated by KVX Electronics Programmer Model KVXGarnet\r\nDate/time: " +
            CVireoCtrl::ReadDateText(CVireoCtrl::WallTime()) + "\r\n";
        buffer.SetDescription(description.c_str());
        buffer.SetHeaderText("");
        buffer.SetUserSigBits(XformExtractBytes(window, windowSize, fuses, buffer.GetHeaderText(),
                                                CObjFile::kHeaderSize) == 1);
        buffer.SetRange(0, fuses ? fuses - 1 : 0);
        buffer.SetFuseChecksum(CJedFileRead::SumFuseBytes(window, windowSize, fuses));
        m_frame.ShowNewWindow(true);
    }
    MarkSocketOkIfIdle();
    const HostStatusRecord& status = m_protocol.Status();
    // A read broken off has no fuse map to show.
    const uint16_t checksum = buffer.GetFuseChecksum();
    if (status.socketCodes[0] != SRC_DONE || (status.statusCode & 0x80) || !used) {
        m_frame.CloseNewWindow();
        read = nullptr;
    }
    if (!m_protocol.BuildSocketReport(Report()))
        return 0;
    if (IsStatusOk() && read)
        Report()->SetChecksum(checksum, 4, 0);
    return m_frame.FinishBody(IsStatusOk());
}
