// Work for another core while the GUI thread goes on.
#pragma once

#include <future>
#include <system_error>

namespace toolkit {

// Starts `work` on a thread of its own; where no thread can be started, it runs when its result
// is first asked for. Destroying the future waits for a started thread.
template <typename Work> auto meanwhile(Work work) {
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, work);
    }
}

} // namespace toolkit
