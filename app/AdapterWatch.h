#pragma once
// Follows the USB adapter of the programmer in use from one look to the next: says once when
// it has been unplugged, and once each time an adapter with its serial number is plugged in
// again while it is lost, so that the window can show the loss and offer to reconnect. It also
// keeps what became of that offer, for what a command says meanwhile.

#include <cstdint>

class CComPort;

class CAdapterWatch {
public:
    enum class Event { None, Lost, Back };
    // The lost adapter now: still unplugged, plugged in again and not offered yet, or offered
    // and declined, or offered and not reconnected.
    enum class Loss { Unplugged, Back, Declined, NotReconnected };

    // Follows the adapter open on the port now; nothing for a link of another kind.
    void Follow(CComPort& port);
    void Stop();
    // One look at the port. A return is told only when mayOffer is set; otherwise it waits
    // for a later look.
    Event Look(CComPort& port, bool mayOffer);
    // What became of the offer told last (Back): stays so while that adapter stays plugged in.
    void Declined() { m_refusal = Loss::Declined; }
    void NotReconnected() { m_refusal = Loss::NotReconnected; }
    // The adapter offered was gone again by the answer: it is offered when it comes back, even
    // before a look has seen it away.
    void OfferAgain() { m_offered = false; }
    // The lost adapter as it is now, whether or not a look has seen it come back.
    Loss Situation(CComPort& port) const;
    uint32_t Serial() const { return m_serial; }

private:
    bool m_following = false;
    bool m_lost = false;
    // The adapter that came back has been told of; it must leave again to be told once more.
    bool m_offered = false;
    Loss m_refusal = Loss::Declined;
    uint32_t m_serial = 0;
};
