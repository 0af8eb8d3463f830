#include "controllers/GenericSpecial.h"

#include "platform/UiServices.h"
#include "specials/SpecialMessages.h"

namespace {
// The packet of the generic operation has room for this many data bytes.
constexpr uint32_t kGenericData = 30;
} // namespace

int RunGenericSpecial(COperationFrame& frame, int code, int index, uint32_t length,
                      const uint8_t* data, GenericSpecial& request) {
    const FrameCommand command{code, IDS_SPECIAL_REPORT, FRAME_ONLINE_ONLY};
    if (!frame.CheckCommand(command))
        return 0;
    if (length > kGenericData || (length && !data)) {
        ErrorBox(IDS_SPECIAL_NOT_VALID);
        return 0;
    }
    request.index = index;
    request.data.assign(data, data + length);
    return frame.RunCommand(command);
}
