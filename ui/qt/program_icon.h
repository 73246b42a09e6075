#pragma once
// The program's icon at every size the desktop's hicolor theme has (16 to 256 pixels), so
// that the title bar, the task bar and the window switcher each take a drawn size, not one
// large image scaled down.

#include <QIcon>

namespace dorvan::qt {

QIcon programIcon();

}  // namespace dorvan::qt
