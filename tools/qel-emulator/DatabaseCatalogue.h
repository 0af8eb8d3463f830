#pragma once
// The device types of the device database (QED.BIN in the data folder), as the emulated
// programmers of qel-emulator know them.

#include "emulator/DeviceCatalogue.h"

#include <memory>
#include <vector>

class CDatabaseCatalogue : public IDeviceCatalogue {
public:
    // Reads the database; null when it cannot be read.
    static std::shared_ptr<CDatabaseCatalogue> Load();

    std::optional<EmulatedDeviceType> Find(uint16_t code, bool garnet) const override;
    size_t Count() const { return m_types.size(); }

private:
    std::vector<EmulatedDeviceType> m_types;
};
