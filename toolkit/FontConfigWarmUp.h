// The font configuration, read on another core while the program starts.
#pragma once

#include <thread>

namespace toolkit {

// The first font any program asks for makes fontconfig read its whole configuration (dozens of
// XML files) and its font caches: milliseconds, on the GUI thread, in front of the first window.
// Made before the application object, this reads them on another core while the display
// connection is made; wait() before the first text, so the GUI thread never reads them a
// second time alongside.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Returns when the configuration has been read; at once when no thread could be started
    // (the first font then reads it as it always does).
    void wait();

private:
    std::thread reader_;
};

} // namespace toolkit
