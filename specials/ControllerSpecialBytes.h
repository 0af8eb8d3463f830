#pragma once
// The special bytes a data dialog edits, where its controller keeps them: the object buffer of
// the target object window (Vireo), written as defined bytes, or the programmer's RAM buffer
// (Halcyon), one transfer per call.

#include "specials/SpecialBytes.h"

class CObjFile;
class ISpecialController;

class CObjFileSpecialBytes : public ISpecialBytes {
public:
    explicit CObjFileSpecialBytes(CObjFile& file) : m_file(file) {}
    bool Read(uint32_t address, uint8_t* bytes, uint32_t count) override;
    bool Write(uint32_t address, const uint8_t* bytes, uint32_t count) override;

private:
    CObjFile& m_file;
};

class CRamSpecialBytes : public ISpecialBytes {
public:
    explicit CRamSpecialBytes(ISpecialController& controller) : m_controller(controller) {}
    bool Read(uint32_t address, uint8_t* bytes, uint32_t count) override;
    bool Write(uint32_t address, const uint8_t* bytes, uint32_t count) override;

private:
    ISpecialController& m_controller;
};
