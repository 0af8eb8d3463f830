#include "usb/LibusbPipe.h"

#include <libusb.h>

LibusbClaim::~LibusbClaim() {
    if (!handle)
        return;
    libusb_release_interface(handle, interfaceNumber);
    libusb_close(handle);
}

CLibusbPipe::CLibusbPipe(std::shared_ptr<LibusbClaim> claim, unsigned char endpoint,
                         LibusbBulkTransfer transfer)
    : m_claim(std::move(claim)), m_endpoint(endpoint),
      m_transfer(transfer ? std::move(transfer) : LibusbBulkTransfer(libusb_bulk_transfer)) {}

bool CLibusbPipe::Write(const uint8_t* data, size_t count, size_t& written) {
    written = 0;
    while (written < count) {
        int sent = 0;
        int rc = m_transfer(m_claim->handle, m_endpoint, const_cast<uint8_t*>(data + written),
                            static_cast<int>(count - written), &sent, kWriteTimeoutMs);
        // A transfer that timed out may still have taken part of the bytes.
        if (sent > 0)
            written += static_cast<size_t>(sent);
        if (rc != 0 || sent <= 0)
            return written == count;
    }
    return true;
}

int CLibusbPipe::Read(uint8_t* data, size_t max, uint32_t waitMs, bool& expired) {
    expired = false;
    int got = 0;
    // libusb reads a wait of 0 as "no limit"; the shortest real wait is one millisecond.
    unsigned wait = waitMs == 0 ? 1 : waitMs;
    int rc = m_transfer(m_claim->handle, m_endpoint, data, static_cast<int>(max), &got, wait);
    if (rc == LIBUSB_ERROR_TIMEOUT) {
        // What came before the wait ran out is kept.
        expired = true;
        return got;
    }
    if (rc != 0)
        return -1;
    return got;
}
