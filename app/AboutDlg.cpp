/*
 * Turns the facts gathered for the About box into the lines it shows. Each text method formats
 * m_facts anew and changes nothing, giving a dash, "None" or an empty text where a fact does not
 * apply. The family's row decides whether device numbers or a RAM buffer can appear at all.
 * ReadPlatform is static and fills only the platform fields, so it can run before a CAboutDlg
 * exists.
 */
#include "app/AboutDlg.h"

#include "platform/ProgrammerFamilies.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"
#include "platform/Version.h"

#include <sys/utsname.h>

#include <fstream>

namespace {
constexpr uint32_t kBitsPerMbit = 1048576;
const char* const kOsRelease = "/etc/os-release";
} // namespace

bool CAboutDlg::HasDeviceNumbers() const {
    return FamilyRow(m_facts.family).aboutDeviceNumbers && m_facts.deviceNumbers;
}

std::string CAboutDlg::ReleaseText() const {
    return "OSTRAVIX Release " + VersionText(m_facts.programVersion);
}

std::string CAboutDlg::ModelText() const {
    return m_facts.connectionMode == CONNECTION_OFFLINE ? std::string()
                                                        : GetModelName(m_facts.model);
}

std::string CAboutDlg::LogicText() const {
    return HasDeviceNumbers() ? Format("Logic: %02X", m_facts.logicNumber) : "Logic: -";
}

std::string CAboutDlg::ExtensionText() const {
    return HasDeviceNumbers() ? Format("Exten: %02X", m_facts.extensionNumber) : "Exten: -";
}

std::string CAboutDlg::TransformText() const {
    return HasDeviceNumbers() ? Format("Xform: %02d", m_facts.transform) : "Xforms: -";
}

std::string CAboutDlg::ActualText() const {
    return HasDeviceNumbers() ? Format("Actual: %02d", m_facts.actualTransform) : "Actual: -";
}

std::string CAboutDlg::EnlargeReduceText() const {
    return HasDeviceNumbers() ? Format("Enl/Red: %02d", m_facts.eMap) : "Enl/Red: -";
}

std::string CAboutDlg::DriverText() const {
    // The second byte is the major number and the lowest the minor, both in hexadecimal: 0x0212
    // gives "V2.12".
    return Format("Driver: V%01x.%02x", (m_facts.driverVersion >> 8) & 0xFF,
                  m_facts.driverVersion & 0xFF);
}

bool CAboutDlg::ShowsBuffer() const {
    return FamilyRow(m_facts.family).ramBuffer && m_facts.ramBufferBytes != 0;
}

std::string CAboutDlg::BufferText() const {
    // Widened before the multiplication, because 512 MB times 8 no longer fits in 32 bits.
    // 16777216 bytes give 134217728 bits, shown as 128 Mbit.
    const uint64_t mbit = uint64_t{m_facts.ramBufferBytes} * 8 / kBitsPerMbit;
    return ShowsBuffer() ? Format("RAM Buffer: %llu Mbit", static_cast<unsigned long long>(mbit))
                         : "Buffer: -";
}

std::string CAboutDlg::UsbSerialText() const {
    return m_facts.usbSerial < 0 ? "None" : Format("s/n: %06d", m_facts.usbSerial);
}

std::string CAboutDlg::UsbLibraryText() const {
    return m_facts.usbLibraryVersion == 0
               ? "usb library: not loaded"
               : "usb library: " + VersionText(static_cast<uint16_t>(m_facts.usbLibraryVersion));
}

void CAboutDlg::ReadPlatform(AboutFacts& facts) {
    utsname names{};
    if (::uname(&names) == 0) {
        facts.system = names.sysname;
        facts.release = names.release;
        facts.machine = names.machine;
    }
    // The kernel's name stands in until the file below yields a better one, and remains if that
    // file cannot be opened.
    facts.platform = facts.system.empty() ? "Unknown" : facts.system;
    std::ifstream release(kOsRelease);
    std::string line;
    while (std::getline(release, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0)
            continue;
        // 12 is the length of "PRETTY_NAME=". The quotes around the value are optional, so they
        // are cut only as a pair.
        std::string name = line.substr(12);
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        if (!name.empty())
            facts.platform = name;
        break;
    }
}
