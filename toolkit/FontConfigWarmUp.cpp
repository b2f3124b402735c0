#include "toolkit/FontConfigWarmUp.h"

#include "toolkit/Meanwhile.h"

#include <fontconfig/fontconfig.h>

namespace toolkit {

// Safe beside Qt: fontconfig publishes its configuration atomically, once.
FontConfigWarmUp::FontConfigWarmUp() : reader_(meanwhile([] { FcInit(); })) {}

void FontConfigWarmUp::wait() {
    reader_.wait();
}

} // namespace toolkit
