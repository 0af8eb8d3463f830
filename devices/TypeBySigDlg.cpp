/*
 * Passes the adapter box and OK on to the controller; without a controller both do nothing.
 */
#include "devices/TypeBySigDlg.h"

#include "devices/DeviceWindows.h"

int CTypeBySigDlg::DoModal() { return DeviceWindows().RunTypeBySignature(*this); }

void CTypeBySigDlg::SetUsingSk570(bool on) {
    if (m_controller)
        m_controller->SetAutoTypeAdapter(on ? kSk570 : 0);
}

void CTypeBySigDlg::Ok() {
    if (m_controller)
        m_controller->RunOperation(m_operation);
}
