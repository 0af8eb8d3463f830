#include "app/ModelIdentity.h"

#include "platform/ProgrammerFamilies.h"

ModelIdentity IdentifyModel(const std::string& identity) {
    // Every model of the host protocol answers its name; the gang controller's models are
    // among them, or their programmers could never be reached.
    for (const ProgrammerModelRow& row : ProgrammerModels())
        if (IsHostProtocolFamily(row.family) && identity == row.name)
            return {row.model, row.family};
    return {};
}
