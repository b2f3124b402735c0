#include "toolkit/Display.h"

#include "toolkit/Error.h"

#include <QStringList>
#include <wayland-client.h>
#include <xcb/xcb.h>

namespace toolkit {

DisplayCheck::DisplayCheck() {
    // Qt tries the platforms QT_QPA_PLATFORM lists, in order ("name:arguments;…"); without it,
    // Wayland and then X11.
    QStringList platforms = qEnvironmentVariable("QT_QPA_PLATFORM").split(u';', Qt::SkipEmptyParts);
    if (platforms.isEmpty())
        platforms = {QStringLiteral("wayland"), QStringLiteral("xcb")};
    QStringList reasons;
    for (const QString& platform : std::as_const(platforms)) {
        const QString name = platform.section(u':', 0, 0);
        QString reason;
        if (name == u"xcb")
            reason = whyNoX11();
        else if (name.startsWith(u"wayland"))
            reason = whyNoWayland();
        // Another platform (offscreen, vnc, …) is Qt's to judge.
        if (reason.isEmpty())
            return;
        reasons.append(reason);
    }
    missing_ = QStringLiteral(
                   "Der Velmorant braucht eine grafische Sitzung (X11 oder Wayland) und findet keine.\n") +
               reasons.join(u'\n') + QStringLiteral("\nBitte starten Sie ihn in einer grafischen Sitzung.\n");
}

DisplayCheck::~DisplayCheck() {
    if (x11_)
        xcb_disconnect(x11_);
    if (wayland_)
        wl_display_disconnect(wayland_);
}

// Why the X server named by DISPLAY cannot be reached, or nothing when it answers.
QString DisplayCheck::whyNoX11() {
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("X11: Die Variable DISPLAY ist nicht gesetzt.");
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) == 0) {
        x11_ = connection;
        return {};
    }
    xcb_disconnect(connection);
    return QStringLiteral("X11: Kein X-Server unter %1 erreichbar.").arg(quoted(display));
}

// Why no Wayland compositor answers, or nothing when one does.
QString DisplayCheck::whyNoWayland() {
    // A socket handed over by the compositor can be connected only once: that is Qt's to use.
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET"))
        return {};
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    // A socket name is looked up in the runtime folder (libwayland would complain in English).
    if (!name.startsWith(u'/') && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return QStringLiteral("Wayland: Die Variable XDG_RUNTIME_DIR ist nicht gesetzt.");
    wayland_ = wl_display_connect(nullptr);
    if (wayland_)
        return {};
    return QStringLiteral("Wayland: Kein Compositor unter %1 erreichbar.").arg(quoted(name));
}

} // namespace toolkit
