#pragma once
// The code tables that give device-record fields their meaning: manufacturers, categories,
// packages, file kinds, data masks and the model-support bit of each programmer model.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Manufacturer codes 0 to 76; 0 is the "all" row of the filter, 42 "Generic".
constexpr int kManufacturerCount = 77;
constexpr int kGenericManufacturer = 42;
// Codes in the order of the manufacturer filter list (every code but 42).
std::span<const int> ManufacturerTable();
// Codes in the order of the category filter list.
std::span<const int> CategoryTable();
// Codes in the order of the package filter list (every package but 160); entry 0 is
// shown as "Any Package".
std::span<const int> PackageTable();
// Every package code that has a name.
std::span<const int> PackageCodes();

bool IsManufacturerCode(int code);
bool IsCategoryCode(int code);
bool IsPackageCode(int code);

std::string ManufacturerLongName(int code);
std::string ManufacturerShortName(int code);
std::string CategoryName(int code);
std::string PackageName(int code);

// Category and package filters: 0 passes all, a group code (a multiple of 16) its members.
bool GroupFilterPasses(int filter, int code);

// File kinds: the format a device's data must come in (3: any), and the format proposed for
// new buffers of the device (3: none).
int RequiredFormatOfKind(uint8_t kind);
int DefaultFormatOfKind(uint8_t kind);

// The data width in bits of a DataBits byte: 8, 16 or 32; any other value counts as 8.
uint8_t DataWidthOfBits(uint8_t bits);
// The data width code of object buffers (0 bytes, 1 16-bit words, 2 32-bit words) of a
// DataBits byte.
int WidthCodeOfBits(uint8_t bits);

// The blank value of a data-mask code (its low byte counts).
uint16_t DataMaskOfCode(uint16_t code);

// The ModelSupport bit of a programmer model; 0 for a model without one.
uint32_t ModelSupportBit(int model);
