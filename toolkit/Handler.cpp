// Exceptions never cross Qt's event loop: every handler runs behind this wrapper.
#include "toolkit/Handler.h"

#include "toolkit/Error.h"
#include "toolkit/MessageBox.h"

#include <QString>
#include <exception>

namespace toolkit {

bool runHandler(const Handler& handler) {
    if (!handler)
        return true;
    try {
        handler();
        return true;
    } catch (const Error& error) {
        showError(error.text());
    } catch (const std::exception& error) {
        showError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

} // namespace toolkit
