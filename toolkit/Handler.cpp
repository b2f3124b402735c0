// The wrapper the forms' and controls' event handlers, the activation hook and the work that
// waits for a form's first frame run behind. A worker's jobs and the answers they send back do
// not: they hand their failures on as texts.
#include "toolkit/Handler.h"

#include "toolkit/Error.h"
#include "toolkit/MessageBox.h"

#include <QString>
#include <exception>

namespace toolkit {

std::optional<QString> handlerFailure(const Handler& handler) {
    if (!handler)
        return std::nullopt;
    try {
        handler();
        return std::nullopt;
    } catch (const Error& error) {
        return error.text();
    } catch (const std::exception& error) {
        // The standard library's own failures (memory, threads): their text is all there is.
        return QString::fromLocal8Bit(error.what());
    }
}

bool runHandler(const Handler& handler) {
    const std::optional<QString> failure = handlerFailure(handler);
    if (failure)
        showError(*failure);
    return !failure;
}

} // namespace toolkit
