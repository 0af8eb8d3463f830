// The Garnet's EPROM-index append: with the marker file in the data folder, Append reads the
// device, finds the next free index record and the address after the last block, and
// programs the new record and then the block, both with the normal append. The source window
// holds one block in the EPROM's own layout: its record at address 2, its data from 258.

#include "buffer/BufferBytes.h"
#include "buffer/ObjDoc.h"
#include "controllers/EpromIndex.h"
#include "controllers/GarnetCtrl.h"
#include "devices/MemoryMap.h"
#include "platform/UiServices.h"

#include <optional>

namespace {

void Tell(const char* text) { MessageBoxText(text, MsgButtons::Ok, MsgIcon::None); }

} // namespace

bool CGarnetCtrl::AppendRangeFrom(CObjDoc& source, uint32_t deviceStart, uint32_t deviceEnd,
                                  uint32_t fileStart, bool unattended) {
    m_appendSource = &source;
    m_frame.unattended = unattended;
    const bool passed = SetAppendRange(deviceStart, deviceEnd, fileStart) && m_lastAppendPassed;
    m_frame.unattended = false;
    m_appendSource = nullptr;
    return passed;
}

int CGarnetCtrl::AppendEpromIndex(CObjDoc& source) {
    // The index counts bytes: a device of words would take them as word addresses.
    if (m_device.GetWidthCode() != 0) {
        Tell(EpromIndex::kWordDevice);
        return 0;
    }
    // The record programmed first and the block after it come from one version of the file.
    const COperationFrame::CHoldVersion hold(m_frame, source);
    CObjFile& file = source.GetObjFile();
    EpromIndex::Record record{};
    if (!ReadBufferBytes(file, EpromIndex::kFirstRecord, EpromIndex::kRecordSize, record.data())) {
        ErrorBoxFormatted(
            UnreadableText(source.GetTitle(), EpromIndex::kFirstRecord, "Append", &file));
        return 0;
    }
    if (EpromIndex::Start(record) != EpromIndex::kDataStart) {
        Tell(EpromIndex::kInvalidFile);
        return 0;
    }
    const uint32_t length = EpromIndex::Length(record);
    // The read closes its report by itself when it passes.
    m_frame.unattended = true;
    const int ran = ReadDevice();
    m_frame.unattended = false;
    const HostStatusRecord& status = m_protocol.Status();
    CObjDoc* image = m_frame.GetTargetDocument();
    if (!ran || status.socketCodes[0] != SRC_DONE || (status.statusCode & 0x80) || !image ||
        m_frame.WasInterrupted())
        return 0;
    CObjFile& device = image->GetObjFile();
    const uint32_t size = m_device.GetAreaEnd(MA_BUFFER) + 1;
    const uint8_t blank = static_cast<uint8_t>(m_device.GetDataMask());
    // Fill where the image could not be read back would be taken for blank device bytes.
    const uint64_t failures = device.GetLoadFailures();
    std::optional<uint32_t> unreadAt;
    const EpromIndex::Plan plan = EpromIndex::PlanAppend(
        [&](uint32_t address) {
            const uint8_t byte = device.GetByte(address);
            if (!unreadAt && device.GetLoadFailures() != failures)
                unreadAt = address;
            return byte;
        },
        size, blank, length);
    if (unreadAt) {
        ErrorBoxFormatted(UnreadableText(image->GetTitle(), *unreadAt, "Append"));
        m_frame.CloseDocument(image);
        return 0;
    }
    if (plan.verdict == EpromIndex::WHOLE_FILE) {
        m_frame.CloseDocument(image);
        if (!IsObjectDocumentOpen(&source))
            return 0;
        return AppendRangeFrom(source, 0, file.GetHighAddress(), 0, true) ? 1 : 0;
    }
    if (plan.verdict != EpromIndex::APPEND) {
        Tell(EpromIndex::Message(plan.verdict));
        m_frame.CloseDocument(image);
        return 0;
    }
    // The file may have changed while the device was read: nothing is programmed from a record
    // of a version the block would not come from.
    if (!m_frame.HoldsVersion(source)) {
        m_frame.CloseDocument(image);
        return 0;
    }
    EpromIndex::SetStart(record, static_cast<uint16_t>(plan.blockStart));
    // The record goes in from the device image: one that could not take it whole is not
    // programmed, and goes.
    uint32_t stopped = 0;
    if (!StoreBufferBytes(device, plan.recordAt, record.data(), EpromIndex::kRecordSize,
                          &stopped)) {
        ErrorBoxFormatted(NewWindowNotKeptText("Append", stopped, device.NotKeptWhy()));
        m_frame.CloseDocument(image);
        return 0;
    }
    // When the record's append fails the image stays open.
    if (!AppendRangeFrom(*image, plan.recordAt, plan.recordAt + EpromIndex::kRecordSize - 1,
                         plan.recordAt, true))
        return 0;
    m_frame.CloseDocument(image);
    if (!IsObjectDocumentOpen(&source) ||
        !AppendRangeFrom(source, plan.blockStart, plan.blockStart + length - 1,
                         EpromIndex::kDataStart, false))
        return 0;
    return 1;
}
