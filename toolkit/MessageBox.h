// The program's two boxes: the plain message box and the error box. Both carry the application
// title as caption, one "OK" button that is default and cancel, and wait until closed.
#pragma once

#include <QString>

namespace toolkit {

void showMessage(const QString& text);
void showError(const QString& text);

// The error box ends a text with a full stop unless its last character sorts at or before ".".
QString withFullStop(const QString& text);

} // namespace toolkit
