#pragma once
// The append range as a controller keeps it for the append dialog: three byte values, read
// and written through the dialog's interface.

#include "controllers/AppendSpecDlg.h"

#include <cstdint>

class CAppendRangeHolder : public IAppendController {
public:
    uint32_t GetAppendDeviceStart() const override { return m_appendDeviceStart; }
    uint32_t GetAppendLength() const override { return m_appendLength; }
    uint32_t GetAppendFileStart() const override { return m_appendFileStart; }
    void SetAppendDeviceStart(uint32_t bytes) override { m_appendDeviceStart = bytes; }
    void SetAppendLength(uint32_t bytes) override { m_appendLength = bytes; }
    void SetAppendFileStart(uint32_t bytes) override { m_appendFileStart = bytes; }

protected:
    uint32_t m_appendDeviceStart = 0;
    uint32_t m_appendLength = 0;
    uint32_t m_appendFileStart = 0;
};
