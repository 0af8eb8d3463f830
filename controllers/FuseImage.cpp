// The fuse-image helpers of the host-protocol controllers.

#include "controllers/FuseImage.h"

#include "controllers/ControllerMessages.h"
#include "devices/DeviceTypeDlg.h"
#include "devices/XformTypes.h"
#include "platform/UiServices.h"

namespace FuseImage {

uint16_t ByteSum(const uint8_t* bytes, uint32_t count) {
    uint16_t sum = 0;
    for (uint32_t i = 0; i < count; ++i)
        sum = static_cast<uint16_t>(sum + bytes[i]);
    return sum;
}

bool DataFits(uint64_t bytes) {
    if (bytes <= kXformBufferSize)
        return true;
    ErrorBoxNumber(IDS_CTRL_FUSE_DATA_TOO_LARGE, static_cast<long>(bytes));
    return false;
}

// Demands the full work-area size however few fuses the device has; the number in the message is
// that required size, not the window's.
bool WindowHoldsImage(uint32_t windowSize) {
    if (windowSize >= kXformBufferSize)
        return true;
    ErrorBoxNumber(IDS_CTRL_FUSE_DATA_TOO_LARGE, static_cast<long>(kXformBufferSize));
    return false;
}

// Compares whole bytes first, then the leftover bits. For a JEDEC device the position is the first
// fuse of the differing byte, not the exact fuse: a difference in byte 3 gives 24. On a blank map
// position is left unset.
int BitMapNotBlank(const CDeviceTypeDlg& device, const uint8_t* image, uint32_t& position) {
    const uint32_t fuses = device.GetDeviceInfo().Size;
    const uint8_t blank = static_cast<uint8_t>(device.GetDataMask());
    const uint32_t whole = fuses / 8;
    for (uint32_t i = 0; i < whole; ++i)
        if (image[i] != blank) {
            position = device.IsJedec() ? i * 8 : i;
            return 1;
        }
    const uint32_t rest = fuses % 8;
    // For 20 fuses rest is 4 and the mask 0x0F, so the unused high bits of the last byte do not
    // count.
    const uint8_t mask = static_cast<uint8_t>((1u << rest) - 1);
    if (rest && ((image[whole] ^ blank) & mask)) {
        position = fuses & ~7u;
        return 1;
    }
    return 0;
}

} // namespace FuseImage
