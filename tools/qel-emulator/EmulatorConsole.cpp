/*
 * Runs a bench of emulated programmers: builds adapters, plugs them into the server and turns text
 * commands into changes to them. Start, Command and Finish each take m_lock and the private
 * helpers rely on it being held; the mutex is not recursive, so a helper must not call those
 * three. The emulator's state is then reached through CEmulatedAdapter::With, under the adapter's
 * own lock. An adapter that leaves passes its devices through Keep into m_kept, and the next Plug
 * with the same path and model takes them out again. Pelicans do not enter m_plugged; their work
 * goes to m_pelicans.
 */
#include "tools/qel-emulator/EmulatorConsole.h"

#include "platform/ShellState.h"
#include "tools/qel-emulator/AdapterServer.h"
#include "tools/qel-emulator/DatabaseCatalogue.h"
#include "tools/qel-emulator/EmulatedAdapter.h"
#include "tools/qel-emulator/FaultText.h"
#include "tools/qel-emulator/SocketFiles.h"

#include <cstdio>
#include <iostream>
#include <sstream>

namespace {

constexpr const char* kCommands = "commands: plug [path] [serial] [model], unplug [path], list, "
                                  "sockets [path], load [path] socket file, dump [path] socket "
                                  "file, fault [path] text, speed speed, quit (path lpt1 to lpt3: "
                                  "a Pelican)";

// digits is a minimum width filled with zeros: 0x1A with 4 digits gives "001A", while a longer
// value is not cut.
std::string Hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// One line about a device: its state, checksum and faults.
std::string DeviceLine(const CEmulatedChip& chip) {
    if (!chip.present)
        return "empty";
    // For a chip of size 0 the subtraction would leave 0xFFFFFFFF in last, so the range ends at 0
    // instead.
    const uint32_t last = chip.Size() ? chip.Size() - 1 : 0;
    std::string line = chip.FirstNotBlank(0, last) ? "programmed" : "blank";
    line += ", " + std::to_string(chip.Size()) + " bytes, checksum " + Hex(chip.Sum(0, last), 8);
    if (chip.locked)
        line += ", locked";
    if (chip.failVerify)
        line += ", fails its verify";
    if (chip.failErase)
        line += ", fails to erase";
    return line;
}

// The commands on a socket's device.
bool IsDeviceCommand(const std::string& command) {
    return command == "sockets" || command == "load" || command == "dump" || command == "fault";
}

// The inverse of ParseSocketText, so that Finish can hand a parsed socket to LoadOrDump: -1 gives
// "copy", 3 gives "3".
std::string SocketText(int socket) {
    return socket == kCopySocket ? "copy" : std::to_string(socket);
}

std::string SocketName(int socket) {
    return socket == kCopySocket ? "the copy socket" : "socket " + std::to_string(socket);
}

} // namespace

CEmulatorConsole::CEmulatorConsole(CAdapterServer& server, const EmulatorOptions& options,
                                   std::ostream& out, CParportServer* parport)
    : m_server(server), m_options(options), m_out(out) {
    // Loaded before m_pelicans is made, because that console gets the catalogue too. A null
    // catalogue does not stop the program; it is handed on as it is.
    m_catalogue = CDatabaseCatalogue::Load();
    if (!m_catalogue)
        std::cerr << "qel-emulator: no device database; the programmers take every type code\n";
    m_pelicans = std::make_unique<CPelicanConsole>(parport, m_options, out, m_catalogue);
}

CEmulatorConsole::~CEmulatorConsole() = default;

// options may be null, for a plug that does not match an adapter of the command line; the RAM size
// then stays as the emulator has it.
std::shared_ptr<CEmulatedAdapter> CEmulatorConsole::MakeAdapter(int model,
                                                                const AdapterOptions* options) {
    auto adapter = std::make_shared<CEmulatedAdapter>(model);
    adapter->With([&](CProgrammerEmulator& emulator) {
        emulator.SetCatalogue(m_catalogue);
        emulator.SetSpeed(m_options.speed);
        // A RAM size given for a programmer of another dialect is passed over without a message.
        if (options && options->ram && emulator.GetDialect() == COLUMN_HALCYON)
            emulator.SetRamSize(*options->ram);
    });
    return adapter;
}

void CEmulatorConsole::Keep(const std::string& path, int model, CEmulatedAdapter& adapter) {
    KeptSockets kept;
    adapter.With([&](CProgrammerEmulator& emulator) {
        // The chips are stored in socket order, since Plug puts them back by index.
        for (int s = 0; s < emulator.GetSocketCount(); ++s)
            kept.chips.push_back(emulator.Chip(s));
        kept.copy = emulator.CopySocket();
    });
    // Replaces what an earlier unplug left under the same path and model. Another model at this
    // path has an entry of its own.
    m_kept[{path, model}] = std::move(kept);
}

bool CEmulatorConsole::Plug(const std::string& path, uint32_t serial, int model,
                            const AdapterOptions* options) {
    auto adapter = MakeAdapter(model, options);
    const auto kept = m_kept.find({path, model});
    // The devices go in before the server gets the adapter, so the host finds them there from its
    // first access. The key includes the model, so the kept chips match the sockets in number;
    // at() would throw if they did not.
    if (kept != m_kept.end())
        adapter->With([&](CProgrammerEmulator& emulator) {
            for (int s = 0; s < emulator.GetSocketCount(); ++s)
                emulator.Chip(s) = kept->second.chips.at(static_cast<size_t>(s));
            emulator.CopySocket() = kept->second.copy;
        });
    if (!m_server.Plug(path, serial, adapter))
        return false;
    // Erased only once the server has accepted the adapter. After a refusal the entry stays, and a
    // later plug can still restore the devices.
    if (kept != m_kept.end())
        m_kept.erase(kept);
    m_plugged.push_back({path, adapter, model, serial});
    return true;
}

bool CEmulatorConsole::Start() {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const AdapterOptions& options : m_options.adapters) {
        // m_pelicans->Start() at the end is left to deal with these.
        if (options.model == MODEL_PELICAN)
            continue;
        auto adapter = MakeAdapter(options.model, &options);
        bool ok = true;
        // The type is selected before the files are loaded, because DeviceDataWidth asks the
        // emulator how wide the data is.
        adapter->With([&](CProgrammerEmulator& emulator) {
            if (options.type && !emulator.SelectType(*options.type)) {
                m_out << options.path << ": the programmer does not know type "
                      << Hex(*options.type, 4) << '\n';
                // A failure only clears ok, so every wrong file and fault of this adapter is
                // reported before Start gives up. Adapters further down the command line are then
                // not looked at, and those before it stay plugged.
                ok = false;
            }
            // The files go in as Qel reads them for the device type.
            for (const auto& [socket, file] : options.loads) {
                std::string error;
                CEmulatedChip* chip = SocketChip(emulator, socket, error);
                if (!chip || !LoadDevice(*chip, file, DeviceDataWidth(emulator), error)) {
                    m_out << options.path << ": cannot load " << file << " into "
                          << SocketName(socket) << ": " << error << '\n';
                    ok = false;
                }
            }
            for (const std::string& fault : options.faults) {
                std::string error;
                if (!ApplyFault(emulator, fault, error)) {
                    m_out << options.path << ": " << error << '\n';
                    ok = false;
                }
            }
        });
        if (!ok)
            return false;
        // Not plugged yet: its devices wait for the console's plug.
        if (options.unplugged)
            Keep(options.path, options.model, *adapter);
        if (!options.unplugged) {
            // The serial can be dereferenced because ParseEmulatorOptions gives a number to each
            // adapter that came without one.
            if (!m_server.Plug(options.path, *options.serial, adapter)) {
                m_out << "already plugged: " << options.path << '\n';
                return false;
            }
            m_plugged.push_back({options.path, adapter, options.model, *options.serial});
        }
    }
    return m_pelicans->Start();
}

// The pointer goes into m_plugged, so it holds only until an adapter is added to or erased from
// that vector.
CEmulatorConsole::Plugged* CEmulatorConsole::Find(const std::string& path) {
    for (Plugged& plugged : m_plugged)
        if (plugged.path == path)
            return &plugged;
    return nullptr;
}

// The predicate also does work: it keeps the devices of an adapter that is gone before its entry
// is erased. Commands call this first, so that they do not act on a programmer that has already
// left.
void CEmulatorConsole::ForgetGone() {
    std::erase_if(m_plugged, [this](const Plugged& plugged) {
        if (!plugged.adapter->IsGone())
            return false;
        Keep(plugged.path, plugged.model, *plugged.adapter);
        return true;
    });
}

CEmulatorConsole::Plugged* CEmulatorConsole::Target(std::vector<std::string>& words,
                                                    std::string& path) {
    ForgetGone();
    path = m_options.adapters.front().path;
    // The first word is taken as a path only when an adapter is plugged there. In "load 0 a.bin"
    // the word "0" names none, so it stays in words as the socket and the first adapter of the
    // command line is meant.
    if (!words.empty() && Find(words.front())) {
        path = words.front();
        words.erase(words.begin());
    }
    return Find(path);
}

std::string CEmulatorConsole::PelicanPath(const std::string& command,
                                          std::vector<std::string>& words) {
    const std::string& first = m_options.adapters.front().path;
    std::string path;
    // Plug and unplug leave the path in words. For other commands an LPT name is removed, so that
    // the arguments start at words[0].
    if (command == "plug" || command == "unplug") {
        path = words.empty() ? first : words[0];
    } else if (!words.empty() && LptOfPath(words[0])) {
        path = words[0];
        // When the first word names a plugged adapter, neither branch sets path; the result is
        // empty and the command goes to that adapter, even if the command line's first adapter is
        // a Pelican.
        words.erase(words.begin());
    } else if (words.empty() || !Find(words[0])) {
        path = first;
    }
    return LptOfPath(path) ? path : std::string();
}

bool CEmulatorConsole::Command(const std::string& line) {
    std::lock_guard<std::mutex> guard(m_lock);
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    if (words.empty())
        return true;
    const std::string command = words.front();
    words.erase(words.begin());
    // Relies on the options holding at least one adapter, which ParseEmulatorOptions ensures.
    const AdapterOptions& first = m_options.adapters.front();
    if (command == "quit")
        return false;
    const std::string pelican = PelicanPath(command, words);
    // The Pelican branches come first, since the later ones look only in m_plugged. The path can
    // also be set for commands such as "list" or "speed", which match none of these branches and
    // go on below.
    if (!pelican.empty() && command == "plug") {
        m_pelicans->Plug(pelican);
    } else if (!pelican.empty() && command == "unplug") {
        m_pelicans->Unplug(pelican);
    } else if (!pelican.empty() && IsDeviceCommand(command)) {
        m_pelicans->Command(command, pelican, words);
    } else if (command == "plug") {
        const std::string path = words.size() > 0 ? words[0] : first.path;
        // A path that is not on the command line borrows the first adapter's serial and model.
        // When several options share the path, the last of them counts.
        uint32_t serial = *first.serial;
        int model = first.model;
        const AdapterOptions* given = nullptr;
        for (const AdapterOptions& options : m_options.adapters) {
            if (options.path == path) {
                serial = *options.serial;
                model = options.model;
                given = &options;
            }
        }
        // Base 0 reads "0x1F" as 31, and "010" as octal 8.
        if (words.size() > 1)
            serial = static_cast<uint32_t>(std::strtoul(words[1].c_str(), nullptr, 0));
        // An unknown model name is ignored, and the model chosen above stays.
        if (words.size() > 2 && ModelByName(words[2]) != MODEL_NONE)
            model = ModelByName(words[2]);
        // The command line's programmer at its path is fitted as the command line said.
        if (given && given->model != model)
            given = nullptr;
        // If the programmer at this path has pulled itself out, its devices must be in m_kept
        // before Plug looks for them there.
        ForgetGone();
        if (model == MODEL_PELICAN)
            m_out << "a Pelican sits on lpt1, lpt2 or lpt3\n";
        else if (Plug(path, serial, model, given))
            m_out << "plugged " << path << '\n';
        else
            m_out << "already plugged: " << path << '\n';
    } else if (command == "unplug") {
        const std::string path = words.size() > 0 ? words[0] : first.path;
        ForgetGone();
        Plugged* plugged = Find(path);
        const bool ok = plugged && m_server.Unplug(path);
        if (ok) {
            // Keep needs the entry, so it runs before the erase; after that, plugged no longer
            // points to this adapter.
            Keep(path, plugged->model, *plugged->adapter);
            std::erase_if(m_plugged, [&](const Plugged& p) { return p.path == path; });
        }
        m_out << (ok ? "unplugged " : "not plugged: ") << path << '\n';
    } else if (command == "list") {
        List();
        m_pelicans->List();
    } else if (command == "speed" && words.size() == 1) {
        // The new speed is stored in m_options, where MakeAdapter reads it for later plugs, and is
        // then set on the adapters already plugged.
        if (CEmulatorSpeed::Parse(words[0], m_options.speed)) {
            for (Plugged& plugged : m_plugged)
                plugged.adapter->With([&](CProgrammerEmulator& e) { e.SetSpeed(m_options.speed); });
            m_out << "speed " << m_options.speed.Text() << '\n';
        } else {
            m_out << "bad speed: " << words[0] << '\n';
        }
    } else if (IsDeviceCommand(command)) {
        std::string path;
        // Target removes the path from words, so the word counts below cover the arguments alone.
        Plugged* plugged = Target(words, path);
        if (!plugged) {
            m_out << "not plugged: " << path << '\n';
        } else if (command == "sockets") {
            Sockets(*plugged);
        } else if (command == "fault" && words.size() == 1) {
            std::string error;
            bool ok = false;
            plugged->adapter->With(
                [&](CProgrammerEmulator& e) { ok = ApplyFault(e, words[0], error); });
            m_out << (ok ? "fault " + words[0] : error) << '\n';
        } else if (command != "fault" && words.size() == 2) {
            LoadOrDump(command == "load", *plugged, words[0], words[1]);
        } else {
            m_out << kCommands << '\n';
        }
    } else {
        m_out << kCommands << '\n';
    }
    // Pushes the answer out after each command, so that a reader on a pipe does not wait for a
    // full buffer.
    m_out.flush();
    return true;
}

void CEmulatorConsole::List() {
    ForgetGone();
    for (const Plugged& plugged : m_plugged)
        m_out << plugged.path << " serial " << plugged.serial << '\n';
}

void CEmulatorConsole::Sockets(Plugged& plugged) {
    plugged.adapter->With([&](CProgrammerEmulator& emulator) {
        m_out << plugged.path << ": " << emulator.Identity() << ", serial " << plugged.serial
              << ", speed " << emulator.GetSpeed().Text() << ", type ";
        if (emulator.GetDeviceType() == 0)
            m_out << "none";
        else
            m_out << Hex(emulator.GetDeviceType(), 4);
        // Without type information the code stands alone, with no name after it.
        if (const auto& type = emulator.GetTypeInfo())
            m_out << ' ' << type->name;
        m_out << '\n';
        for (int s = 0; s < emulator.GetSocketCount(); ++s)
            m_out << "  socket " << s << ": " << DeviceLine(emulator.Chip(s)) << '\n';
        if (emulator.GetDialect() == COLUMN_HALCYON)
            m_out << "  copy socket: " << DeviceLine(emulator.CopySocket()) << '\n';
    });
}

bool CEmulatorConsole::LoadOrDump(bool load, Plugged& plugged, const std::string& socketText,
                                  const std::string& file) {
    int socket = 0;
    bool ok = false;
    // This message stands when the text is no socket at all: "16" is above ParseSocketText's limit
    // of 15 and gives "no socket 16".
    std::string error = "no socket " + socketText;
    plugged.adapter->With([&](CProgrammerEmulator& emulator) {
        if (!ParseSocketText(socketText, socket))
            return;
        CEmulatedChip* chip = SocketChip(emulator, socket, error);
        if (!chip)
            return;
        const int width = DeviceDataWidth(emulator);
        // The file is read or written with the adapter locked, so the host cannot change the
        // device halfway through.
        ok = load ? LoadDevice(*chip, file, width, error) : DumpDevice(*chip, file, width, error);
    });
    if (ok)
        m_out << (load ? "loaded " : "dumped ") << file << '\n';
    else
        m_out << "cannot " << (load ? "load " : "dump ") << file << ": " << error << '\n';
    return ok;
}

// Adapters that are no longer plugged are skipped without a message. A dump that fails is reported
// by LoadOrDump, and the remaining ones still run.
void CEmulatorConsole::Finish() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_pelicans->Finish();
    for (const AdapterOptions& options : m_options.adapters) {
        Plugged* plugged = Find(options.path);
        for (const auto& [socket, file] : options.dumps)
            if (plugged)
                LoadOrDump(false, *plugged, SocketText(socket), file);
    }
    m_out.flush();
}
