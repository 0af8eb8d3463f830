/*
 * Runs the console's side of the emulated Pelicans: it builds them from the command line, puts
 * them on the parallel port server and carries out commands on them. Paths are compared by their
 * LPT number, not by their text. A Pelican on its port is in m_plugged and shared with the server;
 * when it goes off, Keep copies its memory and fitted state to m_kept, from where the next Plug on
 * that LPT restores them. Start has to run first for the command line's Pelicans, and Finish
 * writes the requested dumps through the same Command path as the console.
 */
#include "tools/qel-emulator/PelicanConsole.h"

#include "buffer/ObjFileTypes.h"
#include "emulator/DeviceCatalogue.h"
#include "platform/ShellState.h"
#include "platform/TextUtil.h"
#include "tools/qel-emulator/EmulatedPelican.h"
#include "tools/qel-emulator/FaultText.h"
#include "tools/qel-emulator/ParportServer.h"
#include "tools/qel-emulator/SocketFiles.h"

#include <algorithm>
#include <numeric>
#include <ostream>

namespace {

constexpr uint32_t kDefaultSize = 256; // a 24C02
// The serial EEPROMs a Pelican takes: 24C01 to 24C16.
constexpr uint32_t kSmallest = 128, kLargest = 2048;

// Besides the range, the size must be a power of two, which has a single bit set: 256 & 255 is 0,
// but 384 & 383 is 256, so 384 is turned down.
bool IsEepromSize(uint32_t size) {
    return size >= kSmallest && size <= kLargest && (size & (size - 1)) == 0;
}

} // namespace

CPelicanConsole::CPelicanConsole(CParportServer* parport, const EmulatorOptions& options,
                                 std::ostream& out,
                                 std::shared_ptr<const IDeviceCatalogue> catalogue)
    : m_parport(parport), m_options(options), m_out(out), m_catalogue(std::move(catalogue)) {}

CPelicanConsole::~CPelicanConsole() = default;

std::shared_ptr<CEmulatedPelican> CPelicanConsole::MakePelican(const std::string& path,
                                                               std::string& error) {
    uint32_t size = kDefaultSize;
    for (const AdapterOptions& options : m_options.adapters) {
        // Only a Pelican entry for the same LPT that names a type counts. The loop does not stop
        // at a match, so with several the last one sets the size.
        if (options.model != MODEL_PELICAN || LptOfPath(options.path) != LptOfPath(path) ||
            !options.type)
            continue;
        // Without a catalogue no type can be looked up, so a given type is then an error and not a
        // reason to use the default size.
        const auto type = m_catalogue ? m_catalogue->Find(*options.type, false) : std::nullopt;
        if (!type || !IsEepromSize(type->size)) {
            error = Format("type %04X is no serial EEPROM a Pelican takes", *options.type);
            return nullptr;
        }
        size = type->size;
    }
    return std::make_shared<CEmulatedPelican>(size);
}

// The pointer leads into m_plugged, so it is valid only until an entry is added or removed.
CPelicanConsole::Plugged* CPelicanConsole::Find(const std::string& path) {
    for (Plugged& plugged : m_plugged)
        if (LptOfPath(plugged.path) == LptOfPath(path))
            return &plugged;
    return nullptr;
}

bool CPelicanConsole::Start() {
    for (const AdapterOptions& options : m_options.adapters) {
        if (options.model != MODEL_PELICAN)
            continue;
        std::string error;
        auto pelican = MakePelican(options.path, error);
        Plugged plugged{options.path, pelican};
        bool ok = pelican != nullptr;
        // Files are loaded before the faults apply, because a load also inserts the device and
        // would undo an earlier "0:empty". Both happen before the Pelican is plugged, so no client
        // sees it half prepared. The test of ok in the loops also keeps a null pelican from being
        // used.
        for (size_t i = 0; ok && i < options.loads.size(); ++i) {
            const auto& [socket, file] = options.loads[i];
            ok = LoadOrDump(true, plugged, std::to_string(socket), file, error);
        }
        for (size_t i = 0; ok && i < options.faults.size(); ++i)
            ok = ApplyPelicanFault(*pelican, options.faults[i], error);
        const bool plug = ok && !options.unplugged;
        if (plug && !(m_parport && m_parport->Plug(LptOfPath(options.path), pelican))) {
            error = "no parallel port to plug it on";
            ok = false;
        }
        if (!ok) {
            m_out << options.path << ": " << error << '\n';
            return false;
        }
        // One that starts unplugged goes to m_kept with its loaded contents, ready for a later
        // plug command.
        if (plug)
            m_plugged.push_back(plugged);
        else
            Keep(options.path, *pelican);
    }
    return true;
}

void CPelicanConsole::Keep(const std::string& path, CEmulatedPelican& pelican) {
    KeptDevice kept;
    // With gives access to the port side and the device together, so memory and fitted state are
    // taken in one step.
    pelican.With([&](CPelicanParport& parport, CSerialEeprom& device) {
        kept.memory = device.Memory();
        kept.fitted = parport.IsFitted();
    });
    m_kept[LptOfPath(path)] = std::move(kept);
}

void CPelicanConsole::Plug(const std::string& path) {
    std::string error;
    // A null pelican has two causes, told apart by error: it stays empty when the path is already
    // plugged and holds a reason when MakePelican failed.
    auto pelican = Find(path) ? nullptr : MakePelican(path, error);
    if (!pelican) {
        m_out << (error.empty() ? "already plugged: " + path : path + ": " + error) << '\n';
        return;
    }
    const auto kept = m_kept.find(LptOfPath(path));
    if (kept != m_kept.end()) {
        pelican->With([&](CPelicanParport&, CSerialEeprom& device) {
            // The fresh device has the size from the options or the default, so it is resized to
            // the kept memory before the contents are put back.
            device.Resize(static_cast<uint32_t>(kept->second.memory.size()));
            device.Memory() = kept->second.memory;
        });
        pelican->Fit(kept->second.fitted);
    }
    if (!m_parport || !m_parport->Plug(LptOfPath(path), pelican)) {
        m_out << "no parallel port: " << path << '\n';
        return;
    }
    // The kept device is forgotten only once the port has taken the Pelican, so a failed plug can
    // be tried again with the same contents.
    if (kept != m_kept.end())
        m_kept.erase(kept);
    m_plugged.push_back({path, pelican});
    m_out << "plugged " << path << '\n';
}

void CPelicanConsole::Unplug(const std::string& path) {
    Plugged* plugged = Find(path);
    // The Pelican leaves the server before its memory is copied. Unplug waits for the server's
    // lock, which is held during a register access, so no client access can change the device
    // after that and be missing from the copy.
    const bool ok = plugged && m_parport && m_parport->Unplug(LptOfPath(path));
    if (ok) {
        Keep(path, *plugged->pelican);
        // This removes the entry plugged points to, so Keep has to come before it.
        std::erase_if(m_plugged,
                      [&](const Plugged& p) { return LptOfPath(p.path) == LptOfPath(path); });
    }
    m_out << (ok ? "unplugged " : "not plugged: ") << path << '\n';
}

void CPelicanConsole::List() {
    for (const Plugged& plugged : m_plugged)
        m_out << plugged.path << " Pelican\n";
}

void CPelicanConsole::Sockets(Plugged& plugged) {
    plugged.pelican->With([&](CPelicanParport& parport, CSerialEeprom& device) {
        m_out << plugged.path << ": Pelican\n  socket 0: ";
        if (!parport.IsFitted()) {
            m_out << "empty\n";
            return;
        }
        const std::vector<uint8_t>& memory = device.Memory();
        const bool blank =
            std::all_of(memory.begin(), memory.end(), [](uint8_t b) { return b == 0xFF; });
        // The checksum is the plain sum of the bytes in 32 bits. A blank device of 256 bytes gives
        // 256 * 255 = 65280, shown as 0000FF00.
        const uint32_t sum = std::accumulate(memory.begin(), memory.end(), 0u);
        m_out << (blank ? "blank" : "programmed") << ", " << device.Size() << " bytes, checksum "
              << Format("%08X", sum) << '\n';
    });
}

bool CPelicanConsole::LoadOrDump(bool load, Plugged& plugged, const std::string& socket,
                                 const std::string& file, std::string& error) {
    if (socket != "0") {
        error = "no socket " + socket;
        return false;
    }
    bool ok = false;
    plugged.pelican->With([&](CPelicanParport& parport, CSerialEeprom& device) {
        if (!load) {
            ok = WriteDeviceFile(device.Memory(), file, WIDTH_BYTE, error);
            return;
        }
        // put makes no range check of its own, so the addresses it gets must stay within the size
        // passed to ReadDeviceFile.
        const auto put = [&device](uint32_t address, const std::vector<uint8_t>& bytes) {
            std::copy(bytes.begin(), bytes.end(), device.Memory().begin() + address);
        };
        ok = ReadDeviceFile(file, WIDTH_BYTE, device.Size(), put, error);
        // A successful load also seats the device, so loading into an empty socket fills it. After
        // a failed one the socket stays as it was.
        if (ok)
            parport.Insert(&device);
    });
    return ok;
}

void CPelicanConsole::Command(const std::string& command, const std::string& path,
                              const std::vector<std::string>& words) {
    Plugged* plugged = Find(path);
    if (!plugged) {
        m_out << "not plugged: " << path << '\n';
        return;
    }
    std::string error;
    if (command == "sockets") {
        Sockets(*plugged);
    } else if (command == "fault" && words.size() == 1) {
        const bool ok = ApplyPelicanFault(*plugged->pelican, words[0], error);
        m_out << (ok ? "fault " + words[0] : error) << '\n';
    } else if ((command == "load" || command == "dump") && words.size() == 2) {
        const bool load = command == "load";
        if (LoadOrDump(load, *plugged, words[0], words[1], error))
            m_out << (load ? "loaded " : "dumped ") << words[1] << '\n';
        else
            m_out << "cannot " << command << ' ' << words[1] << ": " << error << '\n';
    } else {
        // Known commands with the wrong number of words end here too, not just unknown ones.
        m_out << "for a Pelican: sockets, load PATH 0 FILE, dump PATH 0 FILE, fault PATH "
                 "0:empty|0:fitted\n";
    }
}

void CPelicanConsole::Finish() {
    for (const AdapterOptions& options : m_options.adapters) {
        if (options.model != MODEL_PELICAN)
            continue;
        // Command looks the path up again, so a Pelican that is off its port by now gets the "not
        // plugged" message and no dump file.
        for (const auto& [socket, file] : options.dumps)
            Command("dump", options.path, {std::to_string(socket), file});
    }
}
