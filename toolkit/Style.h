// The look shared by all windows: one style on every desktop so that the designed pixel layouts
// hold, and Qt's own strings (context menus, tool tips) in German.
#pragma once

namespace toolkit {

void installStyle();
void installGermanQtStrings();

} // namespace toolkit
