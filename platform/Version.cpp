/*
 * Packs the major and minor numbers into one 16-bit value and prints it: 1 and 5 give 0x0105,
 * shown as "V1.05".
 */
#include "platform/Version.h"

#include "platform/TextUtil.h"

#ifndef QEL_VERSION_MAJOR
#define QEL_VERSION_MAJOR 0
#define QEL_VERSION_MINOR 0
#endif

uint16_t GetProgramVersion() {
    return static_cast<uint16_t>((QEL_VERSION_MAJOR & 0xFF) << 8 | (QEL_VERSION_MINOR & 0xFF));
}

std::string VersionText(uint16_t version) {
    return Format("V%d.%02d", version >> 8, version & 0xFF);
}
