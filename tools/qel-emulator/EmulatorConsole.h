#pragma once
// The console of qel-emulator: plugs the adapters of the command line (with their devices'
// files and their faults) and then takes commands, one a line, as a user at the bench would
// plug and unplug cables, change devices and provoke faults while Qel runs:
//
//   plug [PATH] [SERIAL] [MODEL]   unplug [PATH]   list   sockets [PATH]
//   load [PATH] SOCKET FILE        dump [PATH] SOCKET FILE
//   fault [PATH] FAULT             speed SPEED     quit
//
// PATH defaults to the first adapter of the command line. Each plug puts a programmer just
// powered up behind the adapter; the devices in its sockets are those it held when the same
// model was last unplugged at that path, as a real programmer's sockets keep their chips while its
// cable is out. The paths "lpt1" to "lpt3" are the emulated parallel port's Pelicans
// (CPelicanConsole). Commands may come from any thread; they run one at a time.

#include "emulator/EmulatedChip.h"
#include "tools/qel-emulator/EmulatorOptions.h"
#include "tools/qel-emulator/PelicanConsole.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class CAdapterServer;
class CEmulatedAdapter;
class CParportServer;
class IDeviceCatalogue;

class CEmulatorConsole {
public:
    // parport: the emulated parallel port, null when none is served.
    CEmulatorConsole(CAdapterServer& server, const EmulatorOptions& options, std::ostream& out,
                     CParportServer* parport = nullptr);
    ~CEmulatorConsole();

    // Plugs the adapters of the command line; false (the reason on out) when one of their
    // files or faults is wrong.
    bool Start();
    // Runs one command line; false after "quit".
    bool Command(const std::string& line);
    // Saves the devices that the command line asked to dump at the end.
    void Finish();

private:
    struct Plugged {
        std::string path;
        std::shared_ptr<CEmulatedAdapter> adapter;
        int model = 0;
        uint32_t serial = 0;
    };

    // The devices a programmer's sockets held when its adapter went.
    struct KeptSockets {
        std::vector<CEmulatedChip> chips;
        CEmulatedChip copy;
    };

    std::shared_ptr<CEmulatedAdapter> MakeAdapter(int model, const AdapterOptions* options);
    // Keeps the devices of a programmer whose adapter goes, for the next plug at its path.
    void Keep(const std::string& path, int model, CEmulatedAdapter& adapter);
    bool Plug(const std::string& path, uint32_t serial, int model, const AdapterOptions* options);
    // The plugged adapter a command names as its first word (words shifts past it), or the
    // first adapter of the command line, whose path goes to path; null when that is not
    // plugged.
    Plugged* Target(std::vector<std::string>& words, std::string& path);
    // The plugged adapter of a path; null when it is not plugged.
    Plugged* Find(const std::string& path);
    // The Pelican ("lpt1" to "lpt3") a command is for, named as its first word (then taken
    // from the words) or as the first adapter of the command line; empty for none.
    std::string PelicanPath(const std::string& command, std::vector<std::string>& words);
    // Forgets adapters whose programmer pulled them out.
    void ForgetGone();
    void List();
    void Sockets(Plugged& plugged);
    bool LoadOrDump(bool load, Plugged& plugged, const std::string& socket,
                    const std::string& file);

    CAdapterServer& m_server;
    EmulatorOptions m_options;
    std::ostream& m_out;
    std::shared_ptr<const IDeviceCatalogue> m_catalogue;
    // In the order they were plugged.
    std::vector<Plugged> m_plugged;
    // By path and model: what the sockets of that programmer held when it was last unplugged
    // there.
    std::map<std::pair<std::string, int>, KeptSockets> m_kept;
    std::unique_ptr<CPelicanConsole> m_pelicans;
    std::mutex m_lock;
};
