#pragma once
// Where a dialog of the data shape finds its special bytes: the object window the data lives in
// (Vireo) or the programmer's RAM buffer (Halcyon), at the same byte addresses. Each call is one
// transfer; false when it failed (after its message where there is one to give).

#include <cstdint>

class ISpecialBytes {
public:
    virtual ~ISpecialBytes() = default;
    virtual bool Read(uint32_t address, uint8_t* bytes, uint32_t count) = 0;
    virtual bool Write(uint32_t address, const uint8_t* bytes, uint32_t count) = 0;
};

// The object window a Vireo's data dialog edits its special bytes in, as its controller gives
// it: read as every operation takes a window's bytes, written as defined bytes.
class ISpecialWindow : public ISpecialBytes {
public:
    // The window's range reaches top, raised where it ends below: true when it was raised.
    virtual bool RaiseRange(uint32_t top) = 0;
    // The window's edit mode (its "Enable Edit" box).
    virtual bool EditMode() = 0;
    virtual void SetEditMode(bool on) = 0;
    // The byte at the address becomes defined, keeping its value; false, after a message that
    // names the command, when the window could not keep it.
    virtual bool Define(uint32_t address, const char* command) = 0;
    // The window is drawn again: its range, bytes and edit box follow what the dialog changed.
    virtual void Refresh() = 0;
};
