#pragma once
// A socket's device to and from an object file, through the document, readers and writers
// that Qel uses: any format Qel reads can be loaded, and the device saved in the format its
// file name's extension names.

#include <string>

class CEmulatedChip;

// Puts the file's defined bytes into the device at their addresses (the device grows to hold
// them); false with the reason when the file cannot be read.
bool LoadDevice(CEmulatedChip& chip, const std::string& path, std::string& error);
// Saves the device's memory; false with the reason when it cannot be written.
bool DumpDevice(const CEmulatedChip& chip, const std::string& path, std::string& error);
