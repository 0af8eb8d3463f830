#pragma once
// The main window's placement as "Settings"/"WindowPos" keeps it: ten numbers written
// "%i:%i:%i:%i:%i:%i:%i:%i:%i:%i": flags, show command, minimised x and y, maximised x and
// y, and the normal rectangle's left, top, right and bottom.

#include <optional>
#include <string>

struct WindowPlacement {
    // Flag 2: the window comes back maximised.
    static constexpr int kRestoreMaximised = 2;
    int flags = 0;
    int showCommand = 1;
    int minX = -1, minY = -1;
    int maxX = -1, maxY = -1;
    int left = 0, top = 0, right = 0, bottom = 0;

    std::string Format() const;
    // All ten numbers, or nothing.
    static std::optional<WindowPlacement> Parse(const std::string& text);
    static std::optional<WindowPlacement> Load();
    void Save() const;
};
