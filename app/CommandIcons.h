#pragma once
// The icon of a command: the desktop theme's when it has one, otherwise a small drawing of
// our own (the command's letters on a tile), so the toolbars look whole on any desktop.

#include <QIcon>

struct CommandRow;

namespace CommandIcons {

QIcon ForCommand(const CommandRow& row);

} // namespace CommandIcons
