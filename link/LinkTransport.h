#pragma once
// One way of carrying bytes to the programmer. The port object offers the same primitives
// over every transport; each transport maps them onto its medium (the parallel-port driver,
// the usb library, or an in-process programmer). Results follow the port's conventions:
//   PutC, PutS: 0 sent, -2 failure, -3 the programmer has a byte waiting
//   PutCFlush: 0, or -2;  PutCtrlAndFlush: 1 sent, 0 failure
//   GetC: 0..255, or a negative value when nothing is waiting; kGetLinkGone when nothing
//         will come again (over the usb library a GetC that finds nothing waits a moment
//         for the adapter)
//   PutBuf: 0 sent, 11 the programmer began a reply, 13 failure; count = bytes sent
//   GetBuf: 0 received (count = bytes received, possibly 0), 13 failure

#include "link/LinkTypes.h"

#include <cstdint>

class ILinkTransport {
public:
    virtual ~ILinkTransport() = default;

    // PORT_PARALLEL or PORT_USB: which conventions the transport follows.
    virtual int GetPortClass() const = 0;

    virtual int PutC(uint8_t byte) = 0;
    virtual int PutCFlush() = 0;
    virtual int PutCtrlAndFlush(int code) = 0;
    // Sends a text; a carriage return goes as control code 1.
    virtual int PutS(const char* text) = 0;
    virtual int GetC() = 0;
    virtual int IsC() = 0;
    // Drops the bytes the programmer sent that are here already, without waiting for more, and
    // at most limit of them: the count dropped, or kGetLinkGone when the link is gone. By
    // default byte by byte with GetC, for transports whose GetC never waits.
    virtual int DropWaiting(size_t limit);
    virtual int PutBuf(const uint8_t* data, uint32_t& count) = 0;
    virtual int GetBuf(uint8_t* data, uint32_t& count) = 0;
    // The running 32-bit sum of the bytes of PutBuf and GetBuf.
    virtual int ClearChecksum() = 0;
    virtual uint32_t GetChecksum() = 0;

    // Parallel-port extras; other transports answer as the port does without them.
    virtual int IsReadyToSend() { return 1; }
    virtual int RawReceive(uint8_t*, uint32_t& count, uint32_t& received) {
        count = received = 0;
        return kBufFailed;
    }
    virtual int WritePortRegister(int, int) { return 0; }
    virtual int ReadPortRegister(int, int& value) {
        value = 0;
        return 0;
    }
    // On USB the usb library's background reader; 0 where the medium buffers by itself.
    virtual int SetBackgroundReading(int) { return 0; }
    // Ends the connection (closes the adapter, releases the port).
    virtual void Disconnect() {}
    // The open adapter's serial number; -1 where there is no adapter.
    virtual int GetAdapterSerial() { return -1; }

protected:
    // The parallel port's walk: waits until the programmer takes a byte and stops with -3 as
    // soon as it has something to say; a carriage return goes as control code 1 and the walk
    // goes on. readyState() answers 1 ready, 0 not yet, -1 the driver failed.
    int PutSByCharacter(const char* text);
    // The usb library's walk: a carriage return goes as control code 1 and ends the text.
    int PutSUntilReturn(const char* text);
    // How ready the programmer is to take a byte: 1 ready, 0 not yet, -1 failed.
    virtual int ReadyState() { return 1; }
};
