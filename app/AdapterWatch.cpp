/*
 * Tracks one USB adapter by its serial number over repeated calls of Look, which compare the port
 * with the flags kept here. Follow starts this afresh; after a loss, only Follow or Stop ends the
 * lost state.
 */
#include "app/AdapterWatch.h"

#include "link/ComPort.h"
#include "link/LinkTypes.h"

void CAdapterWatch::Follow(CComPort& port) {
    Stop();
    if (port.GetPortClass() != PORT_USB || !port.GetUsbLink() || port.GetTransport() == nullptr)
        return;
    m_following = true;
    m_serial = static_cast<uint32_t>(port.GetUsbAdapterSerial());
}

void CAdapterWatch::Stop() {
    m_following = false;
    m_lost = false;
    m_offered = false;
}

CAdapterWatch::Event CAdapterWatch::Look(CComPort& port, bool mayOffer) {
    if (!m_following)
        return Event::None;
    if (!m_lost) {
        if (!port.IsAdapterLost())
            return Event::None;
        m_lost = true;
        m_offered = false;
        return Event::Lost;
    }
    IUsbLink* usb = port.GetUsbLink();
    const bool back = usb && usb->IsAdapterPresent(m_serial);
    if (!back) {
        m_offered = false;
        return Event::None;
    }
    if (m_offered || !mayOffer)
        return Event::None;
    // Set only when the return is really told, so one held back by mayOffer stays pending.
    m_offered = true;
    return Event::Back;
}

CAdapterWatch::Loss CAdapterWatch::Situation(CComPort& port) const {
    IUsbLink* usb = port.GetUsbLink();
    if (!m_following || !usb || !usb->IsAdapterPresent(m_serial))
        return Loss::Unplugged;
    return m_offered ? m_refusal : Loss::Back;
}
