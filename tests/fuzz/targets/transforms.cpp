// The transform library "QE4T1.BIN" (with its continuation "QE4T2.BIN") and the E-map file
// "QE4E.BIN", and the selector programs in them. The first bytes describe the selected
// device (its start transform, E map, size) and the operation; then come the three files,
// each but the last after its 16-bit length. The selector program runs as before an
// operation, and every map, the checksum recipe and the text maps of the device's
// transforms are applied as the controllers and the fuse-file readers apply them.

#include "buffer/ObjFile.h"
#include "devices/DeviceRecord.h"
#include "devices/DeviceTypeDlg.h"
#include "devices/TextMap.h"
#include "devices/TransformLibrary.h"
#include "devices/Xforms.h"
#include "platform/ShellState.h"
#include "tests/fuzz/FuzzEnvironment.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/RecordingUi.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kVireoBit = 0x20000;
// The same code goes into the database record and into the SelectByCode lookup, so the lookup asks
// for the one record written.
constexpr uint16_t kDeviceCode = 0x1234;

class COperationOwner : public IDeviceTypeOwner {
public:
    int GetReportOperation() const override { return operation; }
    int operation = 0;
};

// The source is filled from a fixed seed, so a given input meets the same starting data in each
// process. Bits 16 to 23 of the generator are taken because its low bits repeat after short
// periods: the first step gives x = 0x41C67EA6 and so the byte 0xC6.
struct Buffers {
    std::vector<uint8_t> source = std::vector<uint8_t>(kXformBufferSize);
    std::vector<uint8_t> target = std::vector<uint8_t>(kXformBufferSize);
    Buffers() {
        uint32_t x = 1;
        for (uint8_t& b : source) {
            x = x * 1103515245u + 12345u;
            b = static_cast<uint8_t>(x >> 16);
        }
    }
};

std::string g_folder;

// Two slots of kSize bytes: the header at offset 0, zero-padded to a full slot, and the single
// record right after it.
void WriteDatabase(const DeviceRecord& record) {
    std::vector<uint8_t> file(2 * DeviceRecord::kSize);
    EncodeDatabaseHeader(file.data());
    record.Encode(file.data() + DeviceRecord::kSize);
    FuzzWriteFile(g_folder + "QED.BIN", file);
}

// Word() is evaluated before Bytes() is entered, so the length comes off the input ahead of the
// data it counts.
std::vector<uint8_t> Part(CFuzzInput& input) { return input.Bytes(input.Word()); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzEnterScratchFolder();
    g_folder = FuzzFolder("transforms");
    // The final 1 replaces a value already in the environment, so the folder written here wins
    // over an inherited one.
    setenv("QEL_DATA_DIR", g_folder.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Buffers buffers;
    static CObjFile object;
    static const bool objectReady = object.AllocWindow(FORMAT_BINARY, false, 0);

    CFuzzInput input(data, size);
    DeviceRecord record;
    record.DeviceCode = kDeviceCode;
    record.ModelSupport = kVireoBit;
    record.SetName("FUZZ");
    // The order of these reads is the input format: 24 bytes of fields come before the first
    // file's length, and moving a read changes the meaning of saved inputs.
    record.TransformNumber = input.Byte();
    record.EMapNumber = input.Byte();
    record.Size = input.Dword() % (kXformBufferSize * 8 + 1);
    record.FileKind = input.Byte();
    record.SelectorParamA = input.Dword();
    record.SelectorParamB = input.Dword();
    const uint8_t operation = input.Byte();
    const uint16_t hg = input.Word();
    const uint16_t eMap = input.Word();
    // The range includes both 0 and the full buffer size, so no map is told of more bytes than the
    // buffers hold.
    const uint32_t length = input.Dword() % (kXformBufferSize + 1);
    WriteDatabase(record);
    FuzzWriteFile(g_folder + "QE4T1.BIN", Part(input));
    FuzzWriteFile(g_folder + "QE4T2.BIN", Part(input));
    FuzzWriteFile(g_folder + "QE4E.BIN", input.Rest());

    CRecordingUi ui;
    Shell() = CShellState{};
    Shell().model = MODEL_VIREO;
    Shell().family = FAMILY_VIREO;
    COperationOwner owner;
    // The low four bits are the reported operation and bit 4 offers an active object: 0x13 gives
    // operation 3 with the object.
    owner.operation = operation & 0x0F;
    CDeviceTypeDlg model(&owner);
    model.SetModel(MODEL_VIREO);
    model.SetFamily(FAMILY_VIREO);
    if (!model.SelectByCode(kDeviceCode, 0))
        return 0;
    model.SetHgValue(hg);
    if (objectReady && (operation & 0x10)) {
        // The end is inclusive, so 16 bytes are 0 to 15; a length of 0 would wrap around when 1 is
        // subtracted and uses 0 to 0 instead.
        object.SetRange(0, length ? length - 1 : 0);
        SetXformActiveObjectSource([] { return &object; });
    } else {
        SetXformActiveObjectSource([] { return nullptr; });
    }

    CXforms xforms(&model, CXforms::XFORMS_VIREO);
    uint8_t* source = buffers.source.data();
    uint8_t* target = buffers.target.data();
    if (xforms.RunSelector()) {
        xforms.GatherMap(source, target, length);
        xforms.ScatterMap(source, target, length);
        xforms.ScatterMapType6(source, target, length);
        uint32_t init = 0;
        xforms.GetChecksumInit(init);
    }
    // From here on nothing depends on whether the selector ran to success.
    xforms.GatherEMap(source, target, length, eMap);
    xforms.ScatterEMap(source, target, length, eMap);
    uint16_t sum = 0;
    xforms.CalcChecksum(source, length, sum);
    std::string text;
    CTextMap::Extract(XformTextKind::Jedec, record.TransformNumber, source, length, text);
    CTextMap::Extract(XformTextKind::Pof, record.TransformNumber, source, length, text);
    char header[kHeaderTextCapacity] = {};
    XformExtractBytes(source, length, record.Size, header, sizeof header);
    XformExtractText(source, length, record.Size, header, sizeof header);
    SetXformActiveObjectSource({});
    Shell() = CShellState{};
    return 0;
}
