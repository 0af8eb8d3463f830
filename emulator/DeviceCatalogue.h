#pragma once
// What the emulated programmer knows of the device types it accepts, as a real programmer's
// firmware knows them by their type codes: size, blank value, special-function family and
// variant, whether it can be erased, how fast it programs. Without a catalogue the emulator
// accepts every type code and works on whatever size it was given.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct EmulatedDeviceType {
    uint16_t code = 0;       // the code of "HT" (Vireo, Halcyon)
    uint16_t garnetCode = 0; // the code of "T" (Garnet)
    std::string name;
    uint32_t size = 0; // bytes the programmer works on
    uint8_t blank = 0xFF;
    uint8_t family = 0;
    uint8_t variant = 0;
    bool erasable = true;
    // Microseconds to program one byte; 0 for the general time of the speed setting.
    uint32_t programUsPerByte = 0;
    // 8, 16 or 32: how wide the words are that Qel's buffers hold for the device.
    uint8_t dataBits = 8;
};

class IDeviceCatalogue {
public:
    virtual ~IDeviceCatalogue() = default;
    // The type the code names; garnet chooses the Garnet's type codes.
    virtual std::optional<EmulatedDeviceType> Find(uint16_t code, bool garnet) const = 0;
};

// A catalogue given as a list.
class CDeviceList : public IDeviceCatalogue {
public:
    explicit CDeviceList(std::vector<EmulatedDeviceType> types) : m_types(std::move(types)) {}
    std::optional<EmulatedDeviceType> Find(uint16_t code, bool garnet) const override {
        for (const EmulatedDeviceType& type : m_types)
            if ((garnet ? type.garnetCode : type.code) == code)
                return type;
        return std::nullopt;
    }

private:
    std::vector<EmulatedDeviceType> m_types;
};
