/*
 * Turns the ten placement numbers into one line of text and back, with Save and Load joining these
 * steps to the profile entry.
 */
#include "app/WindowPlacement.h"

#include "platform/Profile.h"
#include "platform/TextUtil.h"

#include <cstdio>

std::string WindowPlacement::Format() const {
    // Without the "::" the name would find this member function instead of the free one.
    return ::Format("%i:%i:%i:%i:%i:%i:%i:%i:%i:%i", flags, showCommand, minX, minY, maxX, maxY,
                    left, top, right, bottom);
}

std::optional<WindowPlacement> WindowPlacement::Parse(const std::string& text) {
    WindowPlacement p;
    char tail = 0;
    const int n = std::sscanf(text.c_str(), "%i:%i:%i:%i:%i:%i:%i:%i:%i:%i%c", &p.flags,
                              &p.showCommand, &p.minX, &p.minY, &p.maxX, &p.maxY, &p.left, &p.top,
                              &p.right, &p.bottom, &tail);
    // The final %c catches trailing text: ten numbers followed by "x" count as 11, and a line cut
    // short gives fewer than 10.
    if (n != 10)
        return std::nullopt;
    return p;
}

std::optional<WindowPlacement> WindowPlacement::Load() {
    return Parse(GetProfileString("Settings", "WindowPos"));
}

void WindowPlacement::Save() const { WriteProfileString("Settings", "WindowPos", Format()); }
