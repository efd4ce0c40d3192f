// The program's icons, drawn in code so that they need no image files: the tool bar's
// buttons by their keys, and the program's own bell.
#pragma once

#include <QIcon>
#include <QString>

namespace tollmarch {

/// The icon of the tool-bar button with this key ("New", "Open", ..., "Bell", "Comp",
/// "Help"); a null icon for any other key.
QIcon toolIcon(const QString& key);

/// The program's icon: a bell.
QIcon programIcon();

} // namespace tollmarch
