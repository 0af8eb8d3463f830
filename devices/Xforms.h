#pragma once
// The transforms of one programmer controller: the bit maps between the object buffer's fuse
// order and the device's own, the fuse checksum recipe and the selector program, all read
// from the transform library and the E-map file of the current-device model's device.

#include "devices/TransformSelector.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class CDeviceTypeDlg;
class CObjFile;

// The object window of the main window that is active, if any; the shell installs the
// source. Without one the selector sees no object window.
using XformActiveObjectSource = std::function<CObjFile*()>;
void SetXformActiveObjectSource(XformActiveObjectSource source);

class CXforms {
public:
    // Model numbers: the controller that owns the transforms.
    enum : int { XFORMS_VIREO = 1, XFORMS_HALCYON = 2, XFORMS_GARNET = 3 };

    CXforms() = default;
    CXforms(CDeviceTypeDlg* model, int modelNumber) : m_model(model), m_modelNumber(modelNumber) {}
    void SetOwner(CDeviceTypeDlg* model, int modelNumber) {
        m_model = model;
        m_modelNumber = modelNumber;
    }
    int GetModelNumber() const { return m_modelNumber; }

    // Bit maps of the actual transform number (src and dst are distinct buffers of len
    // bytes, normally kXformBufferSize); transform 0 copies. 1 on success, 0 after a message.
    int GatherMap(const uint8_t* src, uint8_t* dst, uint32_t len);
    int ScatterMap(const uint8_t* src, uint8_t* dst, uint32_t len);
    // The type-6 scatter map when the entry has one, else its type-2 map.
    int ScatterMapType6(const uint8_t* src, uint8_t* dst, uint32_t len);
    // E maps of E-map number eMap (0 copies). The gather also sets the mapped fuse count:
    // the device's size, or 8 x the map's count when it has one.
    int GatherEMap(const uint8_t* src, uint8_t* dst, uint32_t len, uint16_t eMap);
    int ScatterEMap(const uint8_t* src, uint8_t* dst, uint32_t len, uint16_t eMap);

    // The fuse checksum of a POF (tag 7) image data[0..len) by the recipe of the start
    // transform number; a device without transform is message 408.
    int CalcChecksum(const uint8_t* data, size_t len, uint16_t& sum);
    // The initial sum of the recipe of the actual transform number.
    int GetChecksumInit(uint32_t& value);

    // Runs the selector program of the start transform number: 1 when the operation may go
    // ahead, 0 when the program stopped it or the library cannot be read.
    int RunSelector();

private:
    int LibraryMap(uint16_t type, const uint8_t* src, uint8_t* dst, uint32_t len);
    int EMap(uint16_t type, const uint8_t* src, uint8_t* dst, uint32_t len, uint16_t eMap,
             uint32_t* count);
    SelectorInputs InputsOfActiveObject() const;

    CDeviceTypeDlg* m_model = nullptr;
    int m_modelNumber = 0;
};
