// The font configuration, read on another core while the program starts.
#pragma once

#include <future>

namespace toolkit {

// The first font any program asks for makes fontconfig read its whole configuration (dozens of
// XML files) and its font caches: milliseconds, on the GUI thread, in front of the first window.
// Made before the application object, this reads them on another core while the display
// connection is made; wait() before the first text, so the GUI thread never reads them a
// second time alongside.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Returns when the configuration has been read (here and now, when no thread could be
    // started).
    void wait();

private:
    std::future<void> reader_;
};

} // namespace toolkit
