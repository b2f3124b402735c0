// The look shared by all windows: one style and one light palette on every desktop so that the
// designed pixel layouts and colours hold, and Qt's own strings (context menus, tool tips) in German.
#pragma once

namespace toolkit {

void installStyle();
void installGermanQtStrings();

} // namespace toolkit
