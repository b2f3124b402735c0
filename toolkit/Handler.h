// Runs an event handler the way the program's forms expect: an error raised inside it ends the
// handler, is shown in the error box, and the program goes on. Exceptions never cross Qt's event
// loop.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace toolkit {

using Handler = std::function<void()>;

// Returns false when the handler ended with an error (already shown to the user).
bool runHandler(const Handler& handler);

// Runs the handler and returns the text of the error it ended with, if any, for a caller that
// must show it later.
std::optional<QString> handlerFailure(const Handler& handler);

} // namespace toolkit
