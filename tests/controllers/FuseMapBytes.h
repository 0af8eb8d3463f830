#pragma once
// The bytes a device holds for a fuse map in the buffer's order, worked out through the
// device's transforms as the family's controller runs them.

#include "devices/DeviceTypeDlg.h"
#include "devices/XformTypes.h"
#include "devices/Xforms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> DeviceBytesOfFuseMap(CDeviceTypeDlg& device, int xformsKind,
                                                 const std::vector<uint8_t>& fuses) {
    CXforms xforms(&device, xformsKind);
    EXPECT_EQ(xforms.RunSelector(), 1);
    std::vector<uint8_t> image = fuses, mid(kXformBufferSize), bytes(kXformBufferSize);
    image.resize(kXformBufferSize);
    EXPECT_EQ(xforms.GatherEMap(image.data(), mid.data(), kXformBufferSize,
                                device.GetDeviceInfo().EMapNumber),
              1);
    EXPECT_EQ(xforms.GatherMap(mid.data(), bytes.data(), kXformBufferSize), 1);
    bytes.resize(device.GetDeviceInfo().SelectorParamB);
    return bytes;
}
