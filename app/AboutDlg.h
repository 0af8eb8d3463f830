#pragma once
// "About OSTRAVIX": the program's release, the programmer model, the selected device's data
// numbers (the Vireo's) or the RAM buffer (the Halcyon's), as the family's row says, the port
// driver's and the usb library's versions, the USB adapter and the platform. It opens compact;
// More shows the rest.

#include <cstdint>
#include <string>

// What the box shows, gathered by the caller from the programmer, the link and the system.
struct AboutFacts {
    uint16_t programVersion = 0;
    int connectionMode = -1;
    int family = 0;
    int model = 0;
    // A device is selected on a family whose box shows its data numbers (the Vireo).
    bool deviceNumbers = false;
    uint16_t logicNumber = 0;
    uint16_t extensionNumber = 0;
    int transform = 0;
    int actualTransform = 0;
    int eMap = 0;
    // The RAM buffer in bytes; 0 when it is not known.
    uint32_t ramBufferBytes = 0;
    uint32_t driverVersion = 0;
    int usbSerial = -1;        // -1: no USB adapter open
    int usbLibraryVersion = 0; // 0: the library is not loaded
    std::string platform;      // the distribution's name
    std::string system;        // the kernel's name
    std::string release;       // its release
    std::string machine;       // the processor architecture
};

class CAboutDlg {
public:
    explicit CAboutDlg(AboutFacts facts) : m_facts(std::move(facts)) {}

    std::string ReleaseText() const;
    // Empty while off line.
    std::string ModelText() const;
    std::string LogicText() const;
    std::string ExtensionText() const;
    std::string TransformText() const;
    std::string ActualText() const;
    std::string EnlargeReduceText() const;
    std::string DriverText() const;
    // The RAM buffer; shown only on a family with one whose buffer size is known.
    bool ShowsBuffer() const;
    std::string BufferText() const;
    std::string UsbSerialText() const;
    std::string UsbLibraryText() const;

    // The box opens compact each time; More and Less toggle it.
    bool IsExpanded() const { return m_expanded; }
    void OnMoreLess() { m_expanded = !m_expanded; }
    std::string MoreLessText() const { return m_expanded ? "<< &Less" : "  &More >>"; }

    const AboutFacts& Facts() const { return m_facts; }
    // The platform part of the facts, from the running system.
    static void ReadPlatform(AboutFacts& facts);

private:
    bool HasDeviceNumbers() const;

    AboutFacts m_facts;
    bool m_expanded = false;
};
