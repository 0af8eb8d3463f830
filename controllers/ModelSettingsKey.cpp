/*
 * Turns a slot into a registry path: -1 opens the section directly, 3 opens it under Favourites
 * and 03.
 */
#include "controllers/ModelSettingsKey.h"

#include "platform/RegistryKey.h"
#include "platform/TextUtil.h"

bool OpenModelSettings(CRegistryKey& key, const char* section, int slot) {
    if (slot == -1)
        return key.OpenForModel(section) == 0;
    if (slot < 0 || slot > 9)
        return false;
    const std::string number = Format("%02d", slot);
    return key.OpenForModel("Favourites", number.c_str(), section) == 0;
}
