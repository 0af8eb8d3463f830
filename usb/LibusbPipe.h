#pragma once
// One bulk endpoint of an adapter opened through libusb. Both pipes of an adapter share one
// device handle, which keeps the adapter's interface claimed while either is open.

#include "usb/UsbBackend.h"

#include <functional>
#include <memory>

struct libusb_device_handle;

struct LibusbClaim {
    libusb_device_handle* handle = nullptr;
    int interfaceNumber = 0;
    ~LibusbClaim();
};

// A bulk transfer as libusb_bulk_transfer makes it: handle, endpoint, data, length, count
// transferred out, time-out in milliseconds; 0 or a libusb error code.
using LibusbBulkTransfer =
    std::function<int(libusb_device_handle*, unsigned char, unsigned char*, int, int*, unsigned)>;

class CLibusbPipe : public IUsbPipe {
public:
    // The transfer defaults to libusb's own; tests put a bus of their own in its place.
    CLibusbPipe(std::shared_ptr<LibusbClaim> claim, unsigned char endpoint,
                LibusbBulkTransfer transfer = {});

    bool Write(const uint8_t* data, size_t count, size_t& written) override;
    int Read(uint8_t* data, size_t max, uint32_t waitMs, bool& expired) override;

    // A write that the adapter has not taken after this long has failed.
    static constexpr unsigned kWriteTimeoutMs = 5000;

private:
    std::shared_ptr<LibusbClaim> m_claim;
    unsigned char m_endpoint;
    LibusbBulkTransfer m_transfer;
};
