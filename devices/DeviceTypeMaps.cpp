// The memory-map and checksum members of the current-device model: the device's record
// fields and the owner's answers handed to the map and checksum rules.

#include "devices/DeviceChecksum.h"
#include "devices/DeviceTypeDlg.h"
#include "devices/ObjFileImage.h"

#include <algorithm>

MapDevice CDeviceTypeDlg::GetMapDevice() const {
    // Built anew on each call, so the map and checksum rules see the device as it is now and no
    // copy has to be kept in step with a new selection.
    MapDevice d;
    d.family = m_info.Family;
    d.variant = m_info.Variant;
    d.bottom = m_info.BottomAddress;
    d.top = m_info.TopAddress;
    d.code = m_info.Code;
    d.requiredFormat = GetFileKind();
    return d;
}

int CDeviceTypeDlg::GetAddressRange(int area, uint32_t& start, uint32_t& end, int first) const {
    // The owner is handed on as it was given to the constructor, where it defaults to null.
    return CMemoryMap::GetAddressRange(this, GetMapDevice(), m_owner, area, start, end, first);
}

int CDeviceTypeDlg::GetAreaSize(int area) const {
    return CMemoryMap::GetAreaSize(this, GetMapDevice(), m_owner, area);
}

uint32_t CDeviceTypeDlg::GetAreaEnd(int area) const {
    return CMemoryMap::GetAreaEnd(this, GetMapDevice(), m_owner, area);
}

uint32_t CDeviceTypeDlg::GetImageEnd() const {
    // Size 0x8000 gives 0x7FFF. Size 0 gives 0, since subtracting 1 would wrap to the highest
    // address.
    const uint32_t last = m_info.Size ? m_info.Size - 1 : 0;
    // The areas only ever extend the image: with a last byte of 0x7FFF, an area end of 0x8007
    // wins, while one of 0x3FFF changes nothing.
    return std::max({last, GetAreaEnd(MA_DEVICE), GetAreaEnd(MA_BUFFER)});
}

int CDeviceTypeDlg::GetMaskRange(uint8_t& devFlag, int& kind, uint32_t& andMask, uint32_t& addValue,
                                 uint32_t& start, uint32_t& end, int first) const {
    MaskRange range;
    // The caller's kind, mask and range go in as well as out, so the search starts with them.
    range.kind = kind;
    range.andMask = andMask;
    range.start = start;
    range.end = end;
    int found = CDeviceChecksum::GetMaskRange(this, GetMapDevice(), m_owner, range, first);
    // The flag and the add value are handed back even when no range was found; the other four then
    // keep the caller's values.
    devFlag = range.devFlag;
    addValue = range.addValue;
    if (found) {
        kind = range.kind;
        andMask = range.andMask;
        start = range.start;
        end = range.end;
    }
    return found;
}

uint8_t CDeviceTypeDlg::GetFirstMaskKind(int& kind) const {
    return CDeviceChecksum::GetFirstMaskKind(this, GetMapDevice(), m_owner, kind);
}

int CDeviceTypeDlg::GetChecksumMethod() const {
    // The method follows from the device snapshot alone, without the model or the owner.
    return CDeviceChecksum::GetChecksumMethod(GetMapDevice());
}

uint32_t CDeviceTypeDlg::CalcChecksum(IDeviceImage& image, int& method) const {
    return CDeviceChecksum::CalcChecksum(this, GetMapDevice(), m_owner, image, method);
}

uint32_t CDeviceTypeDlg::SumMaskedRanges(IDeviceImage& image) const {
    return CDeviceChecksum::SumMaskedRanges(this, GetMapDevice(), m_owner, image);
}

uint32_t CDeviceTypeDlg::CalcCrc16(IDeviceImage& image) const {
    return CDeviceChecksum::CalcCrc16(this, GetMapDevice(), m_owner, image);
}

uint32_t CDeviceTypeDlg::CalcSignature32(IDeviceImage& image) const {
    return CDeviceChecksum::CalcSignature32(this, GetMapDevice(), m_owner, image);
}

uint32_t CDeviceTypeDlg::CalcChecksum(CObjFile& buffer, int& method) const {
    // Wraps the buffer for the length of this call. Passing the wrapper selects the IDeviceImage
    // overload, so both forms share one calculation and this one does not call itself.
    CObjFileImage image(buffer);
    return CalcChecksum(image, method);
}

uint32_t CDeviceTypeDlg::SumMaskedRanges(CObjFile& buffer) const {
    CObjFileImage image(buffer);
    return SumMaskedRanges(image);
}

uint32_t CDeviceTypeDlg::CalcCrc16(CObjFile& buffer) const {
    CObjFileImage image(buffer);
    return CalcCrc16(image);
}

uint32_t CDeviceTypeDlg::CalcSignature32(CObjFile& buffer) const {
    CObjFileImage image(buffer);
    return CalcSignature32(image);
}
