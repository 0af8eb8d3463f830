// The Garnet's EPROM-index append: with the marker file in the data folder, Append reads the
// device, finds the next free index record and the address after the last block, and
// programs the new record and then the block, both with the normal append. The source window
// holds one block in the EPROM's own layout: its record at address 2, its data from 258.

#include "buffer/ObjDoc.h"
#include "controllers/EpromIndex.h"
#include "controllers/GarnetCtrl.h"
#include "devices/MemoryMap.h"
#include "platform/UiServices.h"

namespace {

void Tell(const char* text) { MessageBoxText(text, MsgButtons::Ok, MsgIcon::None); }

bool IsOpen(CObjDoc* document) {
    IDocumentShell* shell = GetDocumentShell();
    if (!shell || !document)
        return false;
    for (CObjDoc* open : shell->ObjectDocuments())
        if (open == document)
            return true;
    return false;
}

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
    CObjFile& file = source.GetObjFile();
    EpromIndex::Record record{};
    for (uint32_t i = 0; i < EpromIndex::kRecordSize; ++i)
        record[i] = file.GetByte(EpromIndex::kFirstRecord + i);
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
    const EpromIndex::Plan plan = EpromIndex::PlanAppend(
        [&device](uint32_t address) { return device.GetByte(address); }, size, blank, length);
    if (plan.verdict == EpromIndex::WHOLE_FILE) {
        m_frame.CloseDocument(image);
        if (!IsOpen(&source))
            return 0;
        return AppendRangeFrom(source, 0, file.GetHighAddress(), 0, true) ? 1 : 0;
    }
    if (plan.verdict != EpromIndex::APPEND) {
        Tell(EpromIndex::Message(plan.verdict));
        m_frame.CloseDocument(image);
        return 0;
    }
    EpromIndex::SetStart(record, static_cast<uint16_t>(plan.blockStart));
    for (uint32_t i = 0; i < EpromIndex::kRecordSize; ++i)
        device.SetByte(plan.recordAt + i, record[i], 1);
    // The record goes in from the device image; when that fails the image stays open.
    if (!AppendRangeFrom(*image, plan.recordAt, plan.recordAt + EpromIndex::kRecordSize - 1,
                         plan.recordAt, true))
        return 0;
    m_frame.CloseDocument(image);
    if (!IsOpen(&source) || !AppendRangeFrom(source, plan.blockStart, plan.blockStart + length - 1,
                                             EpromIndex::kDataStart, false))
        return 0;
    return 1;
}
