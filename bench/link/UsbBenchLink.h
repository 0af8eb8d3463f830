/*
 * Building a UsbLink starts an adapter server on a socket in a private folder, plugs an emulated
 * adapter into it and opens a port to it, after which a benchmark can transfer through prot at
 * once. The path to the socket travels through the QEL_USB_EMULATOR variable, and the link loader
 * is installed for the whole process, so only one of these should live at a time. A step that
 * fails throws std::runtime_error. The destructor takes the path down from the protocol object
 * back to the server.
 */
#pragma once
// A whole USB path for the benchmarks: the port object, the usb library (libqelusb.so, loaded
// as the program loads it), the emulator socket and the adapter server with an emulated
// Vireo behind it.

#include "link/ComPort.h"
#include "link/HostProt.h"
#include "link/UsbLibraryLink.h"
#include "platform/ShellState.h"
#include "tools/qel-emulator/AdapterServer.h"
#include "tools/qel-emulator/EmulatedAdapter.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The adapter's path on the emulated bus.
inline constexpr const char* kUsbBenchAdapter = "bench/adapter";

struct UsbLink {
    explicit UsbLink(uint32_t size) {
        // A writable array, because mkdtemp replaces the X characters in place.
        char folder[] = "/tmp/qel-bench-XXXXXX";
        if (!mkdtemp(folder))
            throw std::runtime_error("no scratch folder");
        m_folder = folder;
        const std::string socket = m_folder + "/bus.sock";
        setenv("QEL_USB_EMULATOR", socket.c_str(), 1);
        server = std::make_unique<CAdapterServer>(socket);
        adapter = std::make_shared<CEmulatedAdapter>(MODEL_VIREO);
        adapter->With([size](CProgrammerEmulator& emulator) { emulator.SetDeviceSize(size); });
        if (!server->Start() || !server->Plug(kUsbBenchAdapter, 1, adapter))
            throw std::runtime_error("no adapter server");
        // Installed before LoadUsbDll below, so that the port gets its link from the library in
        // the build's own folder.
        SetUsbLinkLoader([]() -> std::unique_ptr<IUsbLink> {
            return CUsbLibraryLink::Load(QEL_USB_LIBRARY_DIR);
        });
        Shell().connectionMode = CONNECTION_ONLINE;
        port = std::make_unique<CComPort>();
        port->LoadUsbDll();
        port->SetPortClass(PORT_USB);
        if (!port->GetUsbLink() || !port->GetUsbLink()->Open())
            throw std::runtime_error("the adapter does not open");
        prot.AttachPort(port.get());
        prot.SetTransferKind(0);
        data.resize(size);
        for (uint32_t i = 0; i < size; ++i)
            data[i] = static_cast<uint8_t>(i * 31 + (i >> 8));
    }
    // The port is detached and destroyed while the server still runs; only then are the loader,
    // the server, the variable and the folder taken away.
    ~UsbLink() {
        prot.AttachPort(nullptr);
        port.reset();
        SetUsbLinkLoader(nullptr);
        server->Stop();
        unsetenv("QEL_USB_EMULATOR");
        std::system(("rm -rf " + m_folder).c_str());
    }
    // Running totals of both directions, which this struct does not reset. To measure one stretch,
    // subtract a reading taken before it.
    uint64_t WireBytes() {
        const CEmulatedAdapter::Traffic traffic = adapter->GetTraffic();
        return traffic.fromHost + traffic.toHost;
    }

    std::unique_ptr<CAdapterServer> server;
    std::shared_ptr<CEmulatedAdapter> adapter;
    std::unique_ptr<CComPort> port;
    CHostProt prot;
    std::vector<uint8_t> data;

private:
    std::string m_folder;
};
