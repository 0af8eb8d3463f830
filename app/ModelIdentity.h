#pragma once
// The identity texts that the programmers of the host protocol answer to "D", and the model
// and family each names. A text matches only as a whole, letter case included.

#include <string>

struct ModelIdentity {
    int model = 0;
    int family = 0;
};

// The model of an identity text; model 0 for any text not in the table.
ModelIdentity IdentifyModel(const std::string& identity);
