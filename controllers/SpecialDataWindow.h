#pragma once
// The object window a Vireo's special data dialog edits (its target), as the dialog sees it: its
// bytes read through the operation frame's take, as every operation reads a window's bytes, and
// written through the frame as defined bytes.

#include "specials/SpecialBytes.h"

class COperationFrame;

class CSpecialDataWindow : public ISpecialWindow {
public:
    explicit CSpecialDataWindow(COperationFrame& frame) : m_frame(frame) {}
    bool Read(uint32_t address, uint8_t* bytes, uint32_t count) override;
    bool Write(uint32_t address, const uint8_t* bytes, uint32_t count) override;
    bool RaiseRange(uint32_t top) override;
    bool EditMode() override;
    void SetEditMode(bool on) override;
    bool Define(uint32_t address, const char* command) override;
    void Refresh() override;

private:
    COperationFrame& m_frame;
};
