#pragma once
// The device operations every host-protocol family runs alike, end to end against the
// family's emulated programmer: one fixture for all families, each family a row of what
// differs (its device fixture and sample devices, where a test programs or changes a byte)
// and the checks only its programmer allows.

#include "tests/controllers/GarnetDeviceFixture.h"
#include "tests/controllers/VireoDeviceFixture.h"

#include <string>
#include <vector>

namespace family_operations {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;
using Outcome = CControllerHarness::Outcome;

struct GarnetOperations {
    using Fixture = GarnetDeviceFixture;
    static constexpr const char* kName = "Garnet";
    // The byte a blank check finds programmed, and the byte a verify finds changed.
    static constexpr uint32_t kProgrammedAt = 0x123;
    static constexpr uint32_t kDifferAt = 0x202;
    static std::vector<SampleDevice> Devices() {
        return {std::begin(Fixture::kAll), std::end(Fixture::kAll)};
    }
    static std::vector<SampleDevice> MemoryDevices() {
        return {Fixture::kEprom8, Fixture::kEprom16, Fixture::kFlash};
    }
    static std::vector<SampleDevice> FuseDevices() { return {Fixture::kGal}; }
    static bool IsWordWide(const SampleDevice& device) {
        return device.code == Fixture::kEprom16.code;
    }
    // Where a blank check finds fuse 21 programmed: a JEDEC device counts in fuses.
    static std::string Fuse21At(const SampleDevice&) { return "16"; }
};

struct VireoOperations {
    using Fixture = VireoDeviceFixture;
    static constexpr const char* kName = "Vireo";
    static constexpr uint32_t kProgrammedAt = 0x1234;
    // Device address 0x1001 of a 16-bit device.
    static constexpr uint32_t kDifferAt = 0x2002;
    static std::vector<SampleDevice> Devices() { return {kEprom8, kEprom16, kFlash, kGal, kPof}; }
    static std::vector<SampleDevice> MemoryDevices() { return {kEprom8, kEprom16, kFlash}; }
    static std::vector<SampleDevice> FuseDevices() { return {kGal, kPof}; }
    static bool IsWordWide(const SampleDevice& device) { return device.code == kEprom16.code; }
    // A JEDEC device counts in fuses, the others in bytes of the fuse map.
    static std::string Fuse21At(const SampleDevice& device) {
        return device.code == kGal.code ? "16" : "00000002";
    }
};

template <class Family> class OperationsTest : public Family::Fixture {
protected:
    // What a read of a memory device shows and sends beyond what every family shows.
    void CheckMemoryRead(const Outcome& read, CObjFile& buffer, const Lines& sent);
    // The texts and the layout of a fuse map read into buffer.
    void CheckFuseRead(const SampleDevice& device, CObjFile& buffer);
    // What a compare that found a difference sends beyond what every family sends, and what
    // the family's compare does next with the file window source.
    void CheckCompared(CObjDoc* source, const Lines& sent);
    // What the family's programmer was sent for a blank check of a blank device.
    void CheckBlankCheckLines(const SampleDevice& device, const Lines& sent);
    // The checksum a fuse device's report shows, against the fuse map read into the window.
    void CheckFuseChecksum(const Outcome& sum, CObjDoc* read);
    // What a verify that passed shows and sends beyond what every family shows.
    void CheckVerifyPassed(const SampleDevice& device, const Outcome& same, CObjDoc* file,
                           const Lines& sent);
};

template <>
void OperationsTest<GarnetOperations>::CheckMemoryRead(const Outcome& read, CObjFile& buffer,
                                                       const Lines& sent);
template <>
void OperationsTest<VireoOperations>::CheckMemoryRead(const Outcome& read, CObjFile& buffer,
                                                      const Lines& sent);
template <>
void OperationsTest<GarnetOperations>::CheckFuseRead(const SampleDevice& device, CObjFile& buffer);
template <>
void OperationsTest<VireoOperations>::CheckFuseRead(const SampleDevice& device, CObjFile& buffer);
template <>
void OperationsTest<GarnetOperations>::CheckCompared(CObjDoc* source, const Lines& sent);
template <> void OperationsTest<VireoOperations>::CheckCompared(CObjDoc* source, const Lines& sent);
template <>
void OperationsTest<GarnetOperations>::CheckBlankCheckLines(const SampleDevice& device,
                                                            const Lines& sent);
template <>
void OperationsTest<VireoOperations>::CheckBlankCheckLines(const SampleDevice& device,
                                                           const Lines& sent);
template <>
void OperationsTest<GarnetOperations>::CheckFuseChecksum(const Outcome& sum, CObjDoc* read);
template <>
void OperationsTest<VireoOperations>::CheckFuseChecksum(const Outcome& sum, CObjDoc* read);
template <>
void OperationsTest<GarnetOperations>::CheckVerifyPassed(const SampleDevice& device,
                                                         const Outcome& same, CObjDoc* file,
                                                         const Lines& sent);
template <>
void OperationsTest<VireoOperations>::CheckVerifyPassed(const SampleDevice& device,
                                                        const Outcome& same, CObjDoc* file,
                                                        const Lines& sent);

} // namespace family_operations
