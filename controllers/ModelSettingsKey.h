#pragma once
// The settings keys below the connected programmer model's own key: a section for the current
// settings (slot -1), or the same section of a favourite ("Favourites\NN\<section>", slot 0
// to 9). The controllers' settings models all keep their values this way.

class CRegistryKey;

// Opens (creating) the section of the slot; false when it cannot be opened or the slot is
// neither -1 nor 0 to 9.
bool OpenModelSettings(CRegistryKey& key, const char* section, int slot);
