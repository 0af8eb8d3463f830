#pragma once
// The values of the Current File settings sheet, as the object document fills them before
// the sheet runs and reads them after it ends with OK.

#include <cstdint>
#include <string>

struct CurrentFileSettings {
    // Sheet
    std::string fileName;    // caption: the document's title
    std::string information; // information page: the buffer's description
    int edit = 0;            // the buffer's edit flag
    int eBits = 0;           // a JEDEC buffer with E-field bits
    int modified = 0;
    int readState = 0;
    // Open page
    int openFormat = 0;
    uint32_t fileAddress = 0;
    int byteSelect = 0;
    int polarity = 0;
    int fillMode = 0;
    uint16_t fillValue = 0;
    // Display page
    int dataWidth = 0;
    // Edit page: the highest address, or for JEDEC the number of fuses (1 to 64000)
    uint32_t highestAddress = 0;
    uint32_t fuses = 0;
    // Save page
    int saveFormat = 0;
    // The page the sheet opens on: 2 (edit) for a modified document, else 0.
    int startPage = 0;
};
