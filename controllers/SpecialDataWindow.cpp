/*
 * Forwards the dialog's requests to the operation frame and keeps no bytes of its own, so whatever
 * the frame refuses comes back as the result.
 */
#include "controllers/SpecialDataWindow.h"

#include "controllers/OperationFrame.h"

bool CSpecialDataWindow::Read(uint32_t address, uint8_t* bytes, uint32_t count) {
    return m_frame.TakeBytes(address, count, bytes);
}

bool CSpecialDataWindow::Write(uint32_t address, const uint8_t* bytes, uint32_t count) {
    return m_frame.StoreBytes(address, bytes, count, "Writing the special settings");
}

bool CSpecialDataWindow::RaiseRange(uint32_t top) { return m_frame.RaiseTargetRange(top); }

bool CSpecialDataWindow::EditMode() { return m_frame.TargetEditMode(); }

void CSpecialDataWindow::SetEditMode(bool on) { m_frame.SetTargetEditMode(on); }

// Stores the byte's own value back under the given command name, without changing it; a refused
// read stores nothing.
bool CSpecialDataWindow::Define(uint32_t address, const char* command) {
    uint8_t value = 0;
    return m_frame.TakeBytes(address, 1, &value) && m_frame.StoreBytes(address, &value, 1, command);
}

void CSpecialDataWindow::Refresh() { m_frame.UpdateTargetViews(); }
