// The shell as it stands once a Pelican answered on the parallel port, for the tests that
// drive one.
#pragma once

#include "platform/Profile.h"
#include "platform/ShellState.h"

inline void PutPelicanOnLine() {
    Shell() = CShellState{};
    Shell().connectionMode = CONNECTION_ONLINE;
    Shell().family = FAMILY_PELICAN;
    Shell().model = MODEL_PELICAN;
    Shell().onLine = true;
    WriteProfileInt("Communications", "GotParallelPort", 1);
}
