// Qt key codes as Windows virtual-key codes.
#pragma once

#include <Qt>

// The virtual-key code of a Qt key, 0 when there is none.
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
