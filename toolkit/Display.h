// Whether the program has a graphical session to show its windows in. Qt aborts with a core
// dump when none of the platforms it tries can connect, so the program asks first, the way Qt's
// own platforms connect, and tells the player in German what is missing.
#pragma once

#include <QString>

namespace toolkit {

// Empty when one of the platforms Qt is going to try (X11, Wayland) answers, or when Qt is told
// to use a platform we cannot ask; otherwise the message for the player: what is missing.
QString missingDisplay();

} // namespace toolkit
