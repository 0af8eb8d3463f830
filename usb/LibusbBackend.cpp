/*
 * Finds adapters on the USB bus through libusb, reports their arrival and removal, reads their
 * serial numbers and opens their bulk pipes. Start reports the adapters already plugged in; where
 * libusb supports hot-plug, a thread then pumps its events, and the callback only queues what the
 * thread delivers after libusb has returned. Adapters are known by path, so a serial query or the
 * first pipe looks the device up again in a fresh list. Later pipes of the same adapter share the
 * claim made for the first. Queries and opens fail unless Start has made the libusb context.
 */
#include "usb/LibusbBackend.h"

#include "usb/LibusbPipe.h"
#include "usb/UsbIds.h"

#include <cstdio>
#include <libusb.h>
#include <sys/time.h>

namespace {

int LIBUSB_CALL OnHotplug(libusb_context*, libusb_device* device, libusb_hotplug_event event,
                          void* user) {
    auto* backend = static_cast<CLibusbBackend*>(user);
    // libusb runs this callback in whichever thread is handling its events, and the device may not
    // be opened here, so only the path and the direction are kept.
    backend->Queue(event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, CLibusbBackend::PathOf(device));
    return 0; // stay registered
}

bool IsAdapter(libusb_device* device) {
    libusb_device_descriptor descriptor{};
    return libusb_get_device_descriptor(device, &descriptor) == 0 &&
           descriptor.idVendor == kAdapterVendorId && descriptor.idProduct == kAdapterProductId;
}

// The bulk endpoints of the adapter's interface; false when it has not both.
bool FindEndpoints(libusb_device* device, unsigned char& in, unsigned char& out) {
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != 0)
        return false;
    in = out = 0;
    // Both counts are checked before indexing, since a device may report fewer interfaces than
    // expected.
    if (config->bNumInterfaces > kAdapterInterface &&
        config->interface[kAdapterInterface].num_altsetting > 0) {
        const libusb_interface_descriptor& alt = config->interface[kAdapterInterface].altsetting[0];
        for (int i = 0; i < alt.bNumEndpoints; ++i) {
            const libusb_endpoint_descriptor& ep = alt.endpoint[i];
            if ((ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK)
                continue;
            // The direction bit of the address sorts the endpoints, and the first bulk endpoint of
            // each direction wins; 0 stands for "none yet".
            if (ep.bEndpointAddress & LIBUSB_ENDPOINT_IN)
                in = in ? in : ep.bEndpointAddress;
            else
                out = out ? out : ep.bEndpointAddress;
        }
    }
    libusb_free_config_descriptor(config);
    return in != 0 && out != 0;
}

} // namespace

CLibusbBackend::~CLibusbBackend() { Stop(); }

// Bus 1, device 5 gives "/dev/bus/usb/001/005". Both numbers fit in a byte, so the text has at
// most 20 characters and is never cut.
std::string CLibusbBackend::PathOf(libusb_device* device) {
    char path[40];
    std::snprintf(path, sizeof path, "/dev/bus/usb/%03u/%03u",
                  static_cast<unsigned>(libusb_get_bus_number(device)),
                  static_cast<unsigned>(libusb_get_device_address(device)));
    return path;
}

bool CLibusbBackend::Start(IAdapterEvents& events) {
    Stop();
    // After a failed init the context stays null, which is how the other methods tell that the
    // backend is not running.
    if (libusb_init(&m_context) != 0) {
        m_context = nullptr;
        return false;
    }
    m_events = &events;
    m_stop.store(false, std::memory_order_release);
    // The callback below is registered without the enumerate flag, so adapters plugged in before
    // it are reported only here, on the caller's thread.
    Enumerate();
    m_hotplug = libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0 &&
                libusb_hotplug_register_callback(
                    m_context,
                    static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                                      LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
                    static_cast<libusb_hotplug_flag>(0), kAdapterVendorId, kAdapterProductId,
                    LIBUSB_HOTPLUG_MATCH_ANY, OnHotplug, this, &m_callback) == LIBUSB_SUCCESS;
    // Without hot-plug support no thread runs and Start still succeeds, with just the adapters
    // found by the enumeration.
    if (m_hotplug)
        m_thread = std::thread([this] { Run(); });
    return true;
}

// The null context makes a second call do nothing, so the destructor and Start can call this
// freely.
void CLibusbBackend::Stop() {
    if (!m_context)
        return;
    // The flag goes up before the deregistration wakes the event loop; the other way round, the
    // thread could wake, see no stop and wait again.
    m_stop.store(true, std::memory_order_release);
    if (m_hotplug)
        libusb_hotplug_deregister_callback(m_context, m_callback); // wakes the event loop
    // The thread uses the context and the event sink, so it must have ended before libusb_exit
    // below.
    if (m_thread.joinable())
        m_thread.join();
    m_hotplug = false;
    {
        std::lock_guard<std::mutex> guard(m_claimsLock);
        m_claims.clear();
    }
    libusb_exit(m_context);
    m_context = nullptr;
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_queue.clear();
}

void CLibusbBackend::Enumerate() {
    libusb_device** list = nullptr;
    ssize_t count = libusb_get_device_list(m_context, &list);
    if (count < 0)
        return;
    for (ssize_t i = 0; i < count; ++i) {
        if (IsAdapter(list[i]))
            m_events->AdapterArrived(PathOf(list[i]));
    }
    // The 1 also drops the list's reference on each device, so no device pointer from the list may
    // be used after this.
    libusb_free_device_list(list, 1);
}

void CLibusbBackend::Queue(bool arrived, std::string path) {
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_queue.emplace_back(arrived, std::move(path));
}

// Events are handed on outside libusb's callback, where opening the adapter for its serial
// number is allowed.
void CLibusbBackend::DeliverQueued() {
    for (;;) {
        std::pair<bool, std::string> event;
        {
            // The lock covers only the removal from the queue. The event is delivered with the
            // lock free, so the callback can queue more while the receiver is busy.
            std::lock_guard<std::mutex> guard(m_queueLock);
            if (m_queue.empty())
                return;
            event = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (event.first)
            m_events->AdapterArrived(event.second);
        else
            m_events->AdapterRemoved(event.second);
    }
}

void CLibusbBackend::Run() {
    while (!m_stop.load(std::memory_order_acquire)) {
        // The wait is at most 100 ms, so the stop flag is looked at regularly even when the bus is
        // silent.
        timeval wait{0, 100 * 1000};
        libusb_handle_events_timeout_completed(m_context, &wait, nullptr);
        DeliverQueued();
    }
}

libusb_device* CLibusbBackend::Find(const std::string& path) {
    libusb_device** list = nullptr;
    ssize_t count = libusb_get_device_list(m_context, &list);
    if (count < 0)
        return nullptr;
    libusb_device* found = nullptr;
    for (ssize_t i = 0; i < count && !found; ++i) {
        // The extra reference keeps the device alive when the list is freed below; the caller has
        // to give it back with libusb_unref_device.
        if (IsAdapter(list[i]) && PathOf(list[i]) == path)
            found = libusb_ref_device(list[i]);
    }
    libusb_free_device_list(list, 1);
    return found;
}

// Opens the adapter just for one vendor request and closes it again without claiming the
// interface. The serial is written only when all four bytes came.
bool CLibusbBackend::QuerySerial(const std::string& path, uint32_t& serial) {
    if (!m_context)
        return false;
    libusb_device* device = Find(path);
    if (!device)
        return false;
    libusb_device_handle* handle = nullptr;
    bool known = false;
    if (libusb_open(device, &handle) == 0) {
        unsigned char answer[4] = {};
        int got = libusb_control_transfer(
            handle,
            static_cast<uint8_t>(static_cast<int>(LIBUSB_ENDPOINT_IN) |
                                 static_cast<int>(LIBUSB_REQUEST_TYPE_VENDOR) |
                                 static_cast<int>(LIBUSB_RECIPIENT_DEVICE)),
            kAdapterSerialRequest, 0, 0, answer, sizeof answer, 1000);
        if (got == 4) {
            // The lowest byte comes first: 78 56 34 12 (hex) gives 0x12345678. The last byte is
            // made unsigned before the shift, because 0x80 or more would otherwise reach the sign
            // bit of an int.
            serial = answer[0] | answer[1] << 8 | answer[2] << 16 |
                     static_cast<uint32_t>(answer[3]) << 24;
            known = true;
        }
        libusb_close(handle);
    }
    libusb_unref_device(device);
    return known;
}

std::shared_ptr<LibusbClaim> CLibusbBackend::Claim(const std::string& path) {
    // Held over the whole lookup and open, so two callers cannot both open and claim the same
    // adapter.
    std::lock_guard<std::mutex> guard(m_claimsLock);
    // The map holds weak references: while a pipe is open its claim is reused, and when the last
    // pipe goes the claim releases the interface and this lock gives null.
    if (auto claim = m_claims[path].lock())
        return claim;
    libusb_device* device = Find(path);
    if (!device)
        return nullptr;
    auto claim = std::make_shared<LibusbClaim>();
    claim->interfaceNumber = kAdapterInterface;
    if (libusb_open(device, &claim->handle) != 0)
        claim->handle = nullptr;
    // An open handle holds its own reference to the device, so the one from Find can go whether
    // the open worked or not.
    libusb_unref_device(device);
    if (!claim->handle)
        return nullptr;
    // libusb then detaches a kernel driver when the interface is claimed and attaches it again on
    // release.
    libusb_set_auto_detach_kernel_driver(claim->handle, 1);
    if (libusb_claim_interface(claim->handle, kAdapterInterface) != 0) {
        libusb_close(claim->handle);
        // With a null handle the claim's destructor does nothing; otherwise it would release and
        // close the handle a second time.
        claim->handle = nullptr;
        return nullptr;
    }
    m_claims[path] = claim;
    return claim;
}

std::unique_ptr<IUsbPipe> CLibusbBackend::OpenPipe(const std::string& path, bool input) {
    if (!m_context)
        return nullptr;
    std::shared_ptr<LibusbClaim> claim = Claim(path);
    if (!claim)
        return nullptr;
    unsigned char in = 0, out = 0;
    // On failure the local claim is the last reference unless another pipe is open, so returning
    // also frees the interface.
    if (!FindEndpoints(libusb_get_device(claim->handle), in, out))
        return nullptr;
    return std::make_unique<CLibusbPipe>(claim, input ? in : out);
}
