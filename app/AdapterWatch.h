#pragma once
// Follows the USB adapter of the programmer in use from one look to the next: says once when
// it has been unplugged, and once each time an adapter with its serial number is plugged in
// again while it is lost, so that the window can show the loss and offer to reconnect.

#include <cstdint>

class CComPort;

class CAdapterWatch {
public:
    enum class Event { None, Lost, Back };

    // Follows the adapter open on the port now; nothing for a link of another kind.
    void Follow(CComPort& port);
    void Stop();
    // One look at the port. A return is told only when mayOffer is set; otherwise it waits
    // for a later look.
    Event Look(CComPort& port, bool mayOffer);
    // The adapter offered was gone again by the answer: it is offered when it comes back, even
    // before a look has seen it away.
    void OfferAgain() { m_offered = false; }
    uint32_t Serial() const { return m_serial; }

private:
    bool m_following = false;
    bool m_lost = false;
    // The adapter that came back has been told of; it must leave again to be told once more.
    bool m_offered = false;
    uint32_t m_serial = 0;
};
