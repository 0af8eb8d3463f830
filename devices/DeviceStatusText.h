#pragma once
// The device and adapter texts of the main window's status bar. The current-device model
// writes them; the status bar shows them and repaints when told.

#include <functional>
#include <string>

struct CDeviceStatusText {
    std::string device;  // starts as "No device selected"
    std::string adapter; // shown in pane 3
    // Called after the texts changed; the status bar installs its repaint here.
    std::function<void()> onChange;

    void Set(const std::string& deviceText, const std::string& adapterText);
    // No device, so no adapter either.
    void Clear();
};

CDeviceStatusText& DeviceStatusText();
