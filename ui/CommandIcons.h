#pragma once
// The icon of a command: the desktop theme's when it has an icon of exactly the name the
// command asks for, otherwise our own picture (CommandIconEngine.h), so the toolbars look
// whole on any desktop.
//
// Our pictures share one look with the theme's full-colour icons: seen from the front, lit
// from above, 1 pixel outlines, light gradients, and the same few colours (paper white with
// grey edges, device black, clipboard tan, blue for data and marks, green for go and add,
// orange for comparing, yellow for stars and labels). A gear marks settings, a badge at the
// bottom right what is done to the thing behind it.

#include <QIcon>

struct CommandRow;

namespace CommandIcons {

QIcon ForCommand(const CommandRow& row);
// Our own picture of a command (never the theme's); null when it has none.
QIcon OwnPicture(const CommandRow& row);

} // namespace CommandIcons
