// The Garnet's EPROM-index append: with the marker file in the data folder, Append reads the
// device, finds the next free index record and the address after the last block, and
// programs the new record and then the block, both with the normal append from the device
// image the read made, into which both were put from one version of the file. The source
// window holds one block in the EPROM's own layout: its record at address 2, its data from 258.

#include "buffer/DocServices.h"
#include "controllers/EpromIndex.h"
#include "controllers/GarnetCtrl.h"
#include "devices/MemoryMap.h"
#include "platform/UiServices.h"

#include <vector>

namespace {

void Tell(const char* text) { MessageBoxText(text, MsgButtons::Ok, MsgIcon::None); }

} // namespace

bool CGarnetCtrl::AppendRangeFrom(CObjDoc& source, uint32_t deviceStart, uint32_t deviceEnd,
                                  uint32_t fileStart, bool unattended, CObjDoc* namedAs) {
    m_appendSource = &source;
    m_appendNamedAs = namedAs;
    m_frame.unattended = unattended;
    const bool passed = SetAppendRange(deviceStart, deviceEnd, fileStart) && m_lastAppendPassed;
    m_frame.unattended = false;
    m_appendSource = nullptr;
    m_appendNamedAs = nullptr;
    return passed;
}

int CGarnetCtrl::AppendEpromIndex(CObjDoc& source) {
    // The index counts bytes: a device of words would take them as word addresses.
    if (m_device.GetWidthCode() != 0) {
        Tell(EpromIndex::kWordDevice);
        return 0;
    }
    // The record and the block are one act: both are taken from one version of the file now,
    // and both go into the device from the image the device is read into, or neither does.
    const COperationFrame::CHoldVersion hold(m_frame, source);
    WindowFacts facts;
    EpromIndex::Record record{};
    if (!m_frame.TakeFacts(facts) ||
        !m_frame.TakeBytes(EpromIndex::kFirstRecord, EpromIndex::kRecordSize, record.data()))
        return 0;
    if (EpromIndex::Start(record) != EpromIndex::kDataStart) {
        Tell(EpromIndex::kInvalidFile);
        return 0;
    }
    const uint32_t length = EpromIndex::Length(record);
    std::vector<uint8_t> block(length);
    if (length && !m_frame.TakeBytes(EpromIndex::kDataStart, length, block.data()))
        return 0;
    // The read closes its report by itself when it passes.
    m_frame.unattended = true;
    const int ran = ReadDevice();
    m_frame.unattended = false;
    const HostStatusRecord& status = m_protocol.Status();
    CObjDoc* image = m_frame.GetTargetDocument();
    if (!ran || status.socketCodes[0] != SRC_DONE || (status.statusCode & 0x80) || !image ||
        m_frame.WasInterrupted())
        return 0;
    const uint32_t size = m_device.GetAreaEnd(MA_BUFFER) + 1;
    const uint8_t blank = static_cast<uint8_t>(m_device.GetDataMask());
    // The device as read: an image that cannot be had whole would pass fill for blank bytes.
    std::vector<uint8_t> device(size);
    if (!m_frame.TakeBytes(0, size, device.data())) {
        m_frame.CloseDocument(image);
        return 0;
    }
    const EpromIndex::Plan plan = EpromIndex::PlanAppend(
        [&](uint32_t address) { return device[address]; }, size, blank, length);
    if (plan.verdict == EpromIndex::WHOLE_FILE) {
        m_frame.CloseDocument(image);
        if (!IsObjectDocumentOpen(&source))
            return 0;
        return AppendRangeFrom(source, 0, facts.bufferHigh, 0, true) ? 1 : 0;
    }
    if (plan.verdict != EpromIndex::APPEND) {
        Tell(EpromIndex::Message(plan.verdict));
        m_frame.CloseDocument(image);
        return 0;
    }
    // The file may have changed (or its window closed) while the device was read: nothing goes
    // from a version that is no longer the file at its name.
    if (!IsObjectDocumentOpen(&source) || !m_frame.HoldsVersion(source)) {
        m_frame.CloseDocument(image);
        return 0;
    }
    // The record and the block into the device image; one it could not keep is not
    // programmed, and goes.
    EpromIndex::SetStart(record, static_cast<uint16_t>(plan.blockStart));
    if (!m_frame.StoreBytes(plan.recordAt, record.data(), EpromIndex::kRecordSize, "Append") ||
        (length && !m_frame.StoreBytes(plan.blockStart, block.data(), length, "Append"))) {
        m_frame.CloseDocument(image);
        return 0;
    }
    // When the record's append fails the image stays open.
    if (!AppendRangeFrom(*image, plan.recordAt, plan.recordAt + EpromIndex::kRecordSize - 1,
                         plan.recordAt, true))
        return 0;
    // The block comes from the image too, whatever becomes of the file meanwhile: the record
    // the device now holds points at it.
    const bool appended =
        length == 0 || AppendRangeFrom(*image, plan.blockStart, plan.blockStart + length - 1,
                                       plan.blockStart, false, &source);
    m_frame.CloseDocument(image);
    return appended ? 1 : 0;
}
