/*
 * Connects the current-device model with the library readers. Each map or checksum call takes a
 * number from the model or its caller, looks up the matching sub-record and hands the open record
 * to CBitMap or CChecksumRecipe. RunSelector puts the device's start values into the model, lets
 * the selector program change them and writes the outcome back, so it has to run before calls that
 * use the actual transform number.
 */
#include "devices/Xforms.h"

#include "buffer/ObjFile.h"
#include "buffer/ObjFileRead.h"
#include "devices/BitMap.h"
#include "devices/ChecksumRecipe.h"
#include "devices/DeviceTypeDlg.h"
#include "devices/TransformLibrary.h"

#include <cstring>

namespace {

// A static inside a function is built on first use, so a source can be installed even while other
// globals are still being initialised.
XformActiveObjectSource& ActiveObjectSource() {
    static XformActiveObjectSource source;
    return source;
}

// The map for number 0: bytes pass unchanged, and the 1 is the success value of the real maps.
int Copy(const uint8_t* src, uint8_t* dst, uint32_t len) {
    std::memmove(dst, src, len);
    return 1;
}

// Both plain scatter types, XF_SCATTER and XF_SCATTER_ALT, land in the default case and are
// applied alike.
BitMapKind KindOf(uint16_t type) {
    switch (type) {
    case XF_GATHER: return BitMapKind::Gather;
    case XF_E_GATHER: return BitMapKind::EGather;
    case XF_E_SCATTER: return BitMapKind::EScatter;
    default: return BitMapKind::Scatter;
    }
}

// Whether a lookup found its record; a missing record is reported as a bad library file.
bool Found(XformLookup found, const CXformRecord& record) {
    if (found == XformLookup::NoRecord)
        record.ReportBadFile();
    return found == XformLookup::Found;
}

} // namespace

void SetXformActiveObjectSource(XformActiveObjectSource source) {
    ActiveObjectSource() = std::move(source);
}

// Without a model the number is 0, so the data is copied rather than refused.
int CXforms::LibraryMap(uint16_t type, const uint8_t* src, uint8_t* dst, uint32_t len) {
    unsigned number = m_model ? m_model->GetActualTransform() : 0;
    if (number == 0)
        return Copy(src, dst, len);
    CXformRecord record;
    XformLookup found = CTransformLibrary::FindTransform(number, type, record);
    // Only a missing type-6 record falls back to type 2. A Failed lookup has already shown its
    // message and is not tried again.
    if (found == XformLookup::NoRecord && type == XF_SCATTER_ALT)
        found = CTransformLibrary::FindTransform(number, XF_SCATTER, record);
    if (!Found(found, record))
        return 0;
    return CBitMap::Apply(KindOf(type), record, src, dst, len);
}

int CXforms::EMap(uint16_t type, const uint8_t* src, uint8_t* dst, uint32_t len, uint16_t eMap,
                  uint32_t* count) {
    if (eMap == 0)
        return Copy(src, dst, len);
    CXformRecord record;
    if (!Found(CTransformLibrary::FindEMap(eMap, type, record), record))
        return 0;
    return CBitMap::Apply(KindOf(type), record, src, dst, len, count);
}

int CXforms::GatherMap(const uint8_t* src, uint8_t* dst, uint32_t len) {
    return LibraryMap(XF_GATHER, src, dst, len);
}

int CXforms::ScatterMap(const uint8_t* src, uint8_t* dst, uint32_t len) {
    return LibraryMap(XF_SCATTER, src, dst, len);
}

int CXforms::ScatterMapType6(const uint8_t* src, uint8_t* dst, uint32_t len) {
    return LibraryMap(XF_SCATTER_ALT, src, dst, len);
}

int CXforms::GatherEMap(const uint8_t* src, uint8_t* dst, uint32_t len, uint16_t eMap) {
    // The device's size is the count that stays when the map reports none, as with E-map number 0,
    // which only copies.
    if (m_model)
        m_model->SetMappedFuseCount(m_model->GetDeviceInfo().Size);
    uint32_t count = 0;
    int result = EMap(XF_E_GATHER, src, dst, len, eMap, &count);
    // The map counts bytes and the model fuses: a count of 1000 becomes 8000.
    if (m_model && count > 0)
        m_model->SetMappedFuseCount(count * 8);
    return result;
}

int CXforms::ScatterEMap(const uint8_t* src, uint8_t* dst, uint32_t len, uint16_t eMap) {
    return EMap(XF_E_SCATTER, src, dst, len, eMap, nullptr);
}

int CXforms::CalcChecksum(const uint8_t* data, size_t len, uint16_t& sum) {
    // Uses the number in the device's own record, whereas GetChecksumInit below asks for the
    // actual transform.
    unsigned number = m_model ? m_model->GetDeviceInfo().TransformNumber : 0;
    CXformRecord record;
    // Number 0 has no entry: the lookup refuses it with message 408.
    if (!Found(CTransformLibrary::FindTransform(number, XF_CHECKSUM, record), record))
        return 0;
    return CChecksumRecipe::Calc(record, data, len, sum);
}

int CXforms::GetChecksumInit(uint32_t& value) {
    unsigned number = m_model ? m_model->GetActualTransform() : 0;
    CXformRecord record;
    if (!Found(CTransformLibrary::FindTransform(number, XF_CHECKSUM, record), record))
        return 0;
    return CChecksumRecipe::ReadInit(record, value);
}

// Needs m_model to be set; RunSelector checks that before calling.
SelectorInputs CXforms::InputsOfActiveObject() const {
    SelectorInputs in;
    in.hgValue = m_model->GetHgValue();
    IDeviceTypeOwner* owner = m_model->GetOwner();
    in.reportOperation = owner ? owner->GetReportOperation() : 0;
    // The source may be uninstalled, or may return null when no object window is active; both
    // leave hasObject false and the size 0.
    CObjFile* buffer = ActiveObjectSource() ? ActiveObjectSource()() : nullptr;
    if (!buffer)
        return in;
    in.hasObject = true;
    if (buffer->HasWindow()) {
        in.data = buffer->GetData();
        in.dataLen = buffer->GetWindowSize();
    }
    if (CObjFileRead* reader = buffer->GetReader()) {
        in.exactFormat = reader->GetFormatVariant();
        reader->GetAddressRange(nullptr, nullptr);
    }
    // Addresses start at 0, so a highest address of 0x7FFF makes a size of 0x8000.
    in.size = buffer->IsRangeValid() ? buffer->GetHighAddress() + 1 : 0;
    return in;
}

int CXforms::RunSelector() {
    if (!m_model)
        return 1;
    const DeviceInfo& info = m_model->GetDeviceInfo();
    // The device's start values go in before any early return, so nothing set by the program of an
    // earlier run carries over.
    m_model->SetTransformNo(info.TransformNumber);
    m_model->SetSelectorParamA(info.SelectorParamA);
    m_model->SetSelectorParamB(info.SelectorParamB);
    m_model->ClearMiscValues();
    if (info.TransformNumber == 0)
        return 1;
    SelectorInputs in = InputsOfActiveObject();
    CXformRecord record;
    XformLookup found = CTransformLibrary::FindTransform(info.TransformNumber, XF_SELECTOR, record);
    // A transform without a selector program is normal: the operation goes ahead with the start
    // values.
    if (found == XformLookup::NoRecord)
        return 1;
    if (found != XformLookup::Found)
        return 0;
    SelectorOutputs out;
    // The outputs start from the model's values because all of them are written back below; a
    // value the program leaves alone must come through unchanged.
    out.transform = m_model->GetActualTransform();
    for (int i = 0; i < CTransformSelector::kMiscCount; ++i)
        out.misc[i] = m_model->GetParam(i);
    out.paramA = m_model->GetSelectorParamA();
    out.paramB = m_model->GetSelectorParamB();
    int result = CTransformSelector::Run(record, in, out);
    // What the program set stays for the operation that follows, also after a stop.
    m_model->SetTransformNo(out.transform);
    for (int i = 0; i < CTransformSelector::kMiscCount; ++i)
        m_model->SetMiscValue(i, out.misc[i]);
    m_model->SetSelectorParamA(out.paramA);
    m_model->SetSelectorParamB(out.paramB);
    return result;
}
