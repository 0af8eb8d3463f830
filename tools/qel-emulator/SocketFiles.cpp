/*
 * Moves a device's bytes to and from object files by letting a short-lived document do the format
 * work. Loading goes from LoadDevice through ReadDeviceFile, which hands runs of defined bytes to
 * a callback that fills the chip; saving goes from DumpDevice through WriteDeviceFile, which
 * copies the memory into a new document's buffer and saves that. Both directions set state outside
 * the document, FileDefaults() or NewPreset(), so it must be in place before the document opens or
 * is created.
 */
#include "tools/qel-emulator/SocketFiles.h"

#include "buffer/BufferBytes.h"
#include "buffer/DocServices.h"
#include "buffer/FileDefaults.h"
#include "buffer/FileParams.h"
#include "buffer/ObjDoc.h"
#include "buffer/ObjFileRead.h"
#include "devices/DeviceTables.h"
#include "emulator/ProgrammerEmulator.h"
#include "formats/FormatFactory.h"
#include "formats/FormatTable.h"
#include "platform/ShellState.h"
#include "platform/StreamUi.h"
#include "platform/TextUtil.h"
#include "tools/qel-emulator/EmulatorOptions.h"

#include <sstream>
#include <vector>

namespace {

// The reader's messages become the reason.
std::string Reason(const std::ostringstream& messages, const std::string& fallback) {
    std::string text = messages.str();
    // Messages ending in "\r\n" lose both characters; text made of line breaks alone becomes empty
    // and gives the fallback.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text.empty() ? fallback : text;
}

} // namespace

bool ReadDeviceFile(const std::string& path, int width, uint32_t limit, const ByteRun& put,
                    std::string& error) {
    std::ostringstream messages;
    // Declared before the document, so the stream and this object outlive it and can still take
    // messages while it closes.
    CStreamUi ui(messages);
    CFileDefaults& defaults = FileDefaults();
    // Set on every call, so a format or address left by an earlier load does not carry over.
    defaults.SetFormat(FORMAT_AUTOSELECT);
    defaults.SetFileAddress(0);
    CObjDoc document;
    if (!document.OpenFile(path.c_str())) {
        error = Reason(messages, "cannot open " + path);
        return false;
    }
    // A failed load is not read again by the width setting below.
    const int opened = document.GetObjFile().GetReader()->GetReadState();
    if (opened == READ_ERROR || opened == READ_CANNOT_OPEN) {
        error = Reason(messages, document.GetObjFile().GetDescription());
        document.OnCloseDocument();
        return false;
    }
    // The width the device's buffers have in Qel, set as Qel's file settings set it.
    CurrentFileSettings settings = document.GetCurrentFileSettings();
    settings.dataWidth = width;
    document.ApplyCurrentFileSettings(settings);
    CObjFile& buffer = document.GetObjFile();
    uint32_t low = 0, high = 0;
    const int state = buffer.GetReader()->GetAddressRange(&low, &high);
    // Applying the width can read the file again, so the state is checked a second time before low
    // and high are relied on.
    if (state == READ_ERROR || state == READ_CANNOT_OPEN || !buffer.IsRangeValid()) {
        error = Reason(messages, buffer.GetDescription());
        document.OnCloseDocument();
        return false;
    }
    // A device that cannot grow takes nothing of a file that does not fit it.
    if (limit != 0 && high >= limit) {
        // high is the last address, not a count: a limit of 0x8000 accepts 0x7FFF and refuses
        // 0x8000.
        error = Format("the file reaches 0x%X, beyond the device's %u bytes", high, limit);
        document.OnCloseDocument();
        return false;
    }
    std::vector<uint8_t> run;
    uint32_t runStart = low;
    // The counter has 64 bits because a 32-bit one would wrap to 0 after 0xFFFFFFFF and never pass
    // high.
    for (uint64_t a = low; a <= high; ++a) {
        int defined = 0;
        const uint8_t byte = buffer.GetByte(static_cast<uint32_t>(a), &defined);
        if (defined)
            run.push_back(byte);
        // A gap or the last address ends a run. With 0x10 to 0x14 and 0x12 undefined, put gets two
        // bytes at 0x10, then two at 0x13.
        if (!defined || a == high) {
            if (!run.empty())
                put(runStart, run);
            run.clear();
            runStart = static_cast<uint32_t>(a + 1);
        }
    }
    document.OnCloseDocument();
    return true;
}

bool WriteDeviceFile(const std::vector<uint8_t>& memory, const std::string& path, int width,
                     std::string& error) {
    std::ostringstream messages;
    CStreamUi ui(messages);
    int format = CFileParams::FormatFromExtension(path);
    // A device's memory is saved as data: a fuse or JTAG extension, or none, gives binary.
    if (CFormatTable::IsOwnKind(format) || !CFormatFactory::HasWriter(format))
        format = FORMAT_BINARY;
    const uint32_t size = static_cast<uint32_t>(memory.size());
    NewPreset() = {true, size, format};
    CObjDoc document;
    document.OnNewDocument();
    // Emptied at once, so a later new document does not start with this size and format.
    NewPreset() = {};
    CObjFile& buffer = document.GetObjFile();
    buffer.SetDataWidth(width);
    // A memory that could not be kept whole is no copy of the device.
    uint32_t stopped = 0;
    if (!StoreBufferBytes(buffer, 0, memory.data(), size, &stopped)) {
        // Built before the document closes, since the buffer it asks belongs to the document.
        error =
            Format("cannot keep the device's byte at %08X (", stopped) + buffer.NotKeptWhy() + ")";
        document.OnCloseDocument();
        return false;
    }
    const bool saved = document.OnSaveDocument(path.c_str());
    document.OnCloseDocument();
    if (!saved)
        error = Reason(messages, "cannot write " + path);
    return saved;
}

bool LoadDevice(CEmulatedChip& chip, const std::string& path, int width, std::string& error) {
    const auto fill = [&chip](uint32_t address, const std::vector<uint8_t>& bytes) {
        chip.Fill(address, bytes);
    };
    // Limit 0 turns the size check off; on failure the chip's bytes and its present flag stay as
    // they were.
    if (!ReadDeviceFile(path, width, 0, fill, error))
        return false;
    // The device with the file's bytes is in its socket (a copy socket starts empty).
    chip.present = true;
    return true;
}

bool DumpDevice(const CEmulatedChip& chip, const std::string& path, int width, std::string& error) {
    return WriteDeviceFile(chip.Data(), path, width, error);
}

int DeviceDataWidth(const CProgrammerEmulator& emulator) {
    const auto& type = emulator.GetTypeInfo();
    return type ? WidthCodeOfBits(type->dataBits) : WIDTH_BYTE;
}

CEmulatedChip* SocketChip(CProgrammerEmulator& emulator, int socket, std::string& error) {
    if (socket == kCopySocket && emulator.GetDialect() == COLUMN_HALCYON)
        return &emulator.CopySocket();
    // Sockets count from 0: with two, 0 and 1 pass and 2 gives "no socket 2".
    if (socket >= 0 && socket < emulator.GetSocketCount())
        return &emulator.Chip(socket);
    error = socket == kCopySocket ? "no copy socket" : "no socket " + std::to_string(socket);
    return nullptr;
}
