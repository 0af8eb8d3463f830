#include "app/ModelIdentity.h"

#include "platform/ShellState.h"

namespace {

struct IdentityRow {
    const char* text;
    int model;
};

// In the order they are searched.
// Every model the gang controller accepts is here too, or its programmer could never be
// reached.
constexpr IdentityRow kIdentities[] = {
    {"Vireo", MODEL_VIREO},         {"Halcyon20", MODEL_HALCYON20}, {"Halcyon40", MODEL_HALCYON40},
    {"Halcyon30", MODEL_HALCYON30}, {"Halcyon50", MODEL_HALCYON50}, {"Halcyon60", MODEL_HALCYON60},
    {"Halcyon10", MODEL_HALCYON10}, {"Halcyon90", MODEL_HALCYON90}, {"Garnet", MODEL_GARNET},
    {"GarnetA", MODEL_GARNET_A},    {"GarnetB", MODEL_GARNET_B},    {"GarnetC", MODEL_GARNET_C},
};

} // namespace

ModelIdentity IdentifyModel(const std::string& identity) {
    for (const IdentityRow& row : kIdentities)
        if (identity == row.text)
            return {row.model, GetModelFamily(row.model)};
    return {};
}
