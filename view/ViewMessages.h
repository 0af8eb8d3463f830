#pragma once
// String-table entries the object views and their file dialogs show.

#include <cstdint>

enum ViewMessage : uint32_t {
    IDS_VIEW_SELECT_TWO_TO_COMPARE = 446,
    IDS_VIEW_SELECT_TWO_TO_MERGE = 462,
};
