#pragma once
// What the player needs of the world around it: JTAG clocks, PRINT and EXPORT output, waits,
// and the FREQUENCY and vector statements' stubs. The player reaches nothing else.

#include <cstdint>
#include <string>
#include <vector>

class IJamHost {
public:
    virtual ~IJamHost() = default;

    // One JTAG clock with the TMS and TDI levels; when reading, tdo gets the TDO bit (0 or
    // 1). 0, or the status that ends the run (the link failed).
    virtual int JamJtagIo(int tms, int tdi, int readTdo, int& tdo) = 0;
    // A PRINT line and an EXPORT value.
    virtual void JamMessage(const std::string& text) = 0;
    virtual void JamExportInteger(const std::string& key, int32_t value) = 0;
    // Waits at least the given microseconds; zero or less returns at once. 0, or the status
    // that ends the run (the operator aborted during the wait).
    virtual int JamDelay(int32_t microseconds) = 0;
    // Asked between statements and now and then within long scans and waits: 0 to go on, or
    // the status that ends the run (JAMC_ABORTED when the operator pressed Abort).
    virtual int JamCheckAbort() = 0;
    // 0 accepts the frequency (-1: none given); anything else refuses it.
    virtual int JamSetFrequency(int32_t hz) = 0;
    // The number of names that matched a known vector signal.
    virtual int JamVectorMap(const std::vector<std::string>& names) = 0;
    // Drives and reads the mapped vector signals; answers the signal count it handled.
    virtual int JamVectorIo(int count, const uint32_t* direction, const uint32_t* data,
                            uint32_t* capture) = 0;
};
