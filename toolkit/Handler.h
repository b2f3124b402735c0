// Runs an event handler the way the program's forms expect: an error raised inside it ends the
// handler, is shown in the error box, and the program goes on.
#pragma once

#include <functional>

namespace toolkit {

using Handler = std::function<void()>;

// Returns false when the handler ended with an error (already shown to the user).
bool runHandler(const Handler& handler);

} // namespace toolkit
