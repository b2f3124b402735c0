#include "toolkit/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

namespace toolkit {

FontConfigWarmUp::FontConfigWarmUp() {
    try {
        // Safe beside Qt: fontconfig publishes its configuration atomically, once.
        reader_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: the first font reads the configuration on the GUI thread.
    }
}

FontConfigWarmUp::~FontConfigWarmUp() {
    wait();
}

void FontConfigWarmUp::wait() {
    if (reader_.joinable())
        reader_.join();
}

} // namespace toolkit
