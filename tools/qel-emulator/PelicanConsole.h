#pragma once
// The Pelicans of qel-emulator's console: those of the command line put on the emulated
// parallel port with their devices' files and faults, and the console's commands for a path
// "lpt1" to "lpt3": plug and unplug the Pelican, list it, show its socket, load and dump its
// device, and the socket faults "0:empty" and "0:fitted". A Pelican plugged again finds the
// device its socket held. CEmulatorConsole hands them over and runs one command at a time.

#include "tools/qel-emulator/EmulatorOptions.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CEmulatedPelican;
class CParportServer;
class IDeviceCatalogue;

class CPelicanConsole {
public:
    // parport: the served port, null when there is none.
    CPelicanConsole(CParportServer* parport, const EmulatorOptions& options, std::ostream& out,
                    std::shared_ptr<const IDeviceCatalogue> catalogue);
    ~CPelicanConsole();

    // Puts the command line's Pelicans on their ports; false (the reason on out) when a type,
    // file or fault of theirs is wrong.
    bool Start();
    void Plug(const std::string& path);
    void Unplug(const std::string& path);
    void List();
    // "sockets", "load", "dump" or "fault" for the Pelican on the path, with its words.
    void Command(const std::string& command, const std::string& path,
                 const std::vector<std::string>& words);
    // Saves the devices that the command line asked to dump at the end.
    void Finish();

private:
    struct Plugged {
        std::string path;
        std::shared_ptr<CEmulatedPelican> pelican;
    };
    // The device a Pelican's socket held when it went off its port, and whether it sat in it.
    struct KeptDevice {
        std::vector<uint8_t> memory;
        bool fitted = true;
    };

    // A fresh Pelican with the device of the command line's type for the path (a 24C02 by
    // default); null with the reason when the type is no serial EEPROM the database knows.
    std::shared_ptr<CEmulatedPelican> MakePelican(const std::string& path, std::string& error);
    Plugged* Find(const std::string& path);
    // Keeps the device of a Pelican that goes off its port for the next plug there.
    void Keep(const std::string& path, CEmulatedPelican& pelican);
    void Sockets(Plugged& plugged);
    // A file into the device of socket 0 and the device into the socket, or the device into a
    // file; false with the reason.
    bool LoadOrDump(bool load, Plugged& plugged, const std::string& socket, const std::string& file,
                    std::string& error);

    CParportServer* m_parport;
    const EmulatorOptions& m_options;
    std::ostream& m_out;
    std::shared_ptr<const IDeviceCatalogue> m_catalogue;
    std::vector<Plugged> m_plugged;
    // By LPT: what the socket of the Pelican last unplugged there held.
    std::map<int, KeptDevice> m_kept;
};
