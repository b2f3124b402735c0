// Whether the program has a graphical session to show its windows in. Qt aborts with a core
// dump when none of the platforms it tries can connect, so the program asks first, the way Qt's
// own platforms connect, and tells the player in German what is missing.
#pragma once

#include <QString>

struct wl_display;
struct xcb_connection_t;

namespace toolkit {

// Connects to the first of the platforms Qt is going to try (Wayland, X11) that answers. The
// connection stays open until the check is destroyed, once Qt has one of its own: an X server
// that ends its session with its last client (a bare Xvfb) would otherwise reset between the two
// connections and refuse Qt's.
class DisplayCheck {
public:
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    // Empty when a platform answered, or when Qt is told to use one we cannot ask (offscreen,
    // vnc, …); otherwise the message for the player: what is missing.
    const QString& missing() const { return missing_; }

private:
    QString whyNoX11();
    QString whyNoWayland();

    xcb_connection_t* x11_ = nullptr;
    wl_display* wayland_ = nullptr;
    QString missing_;
};

} // namespace toolkit
