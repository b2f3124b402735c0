// The error a handler raises when a request to the platform fails (music, printing, a worker that
// cannot be started). The form toolkit catches it around every handler and shows it in the error
// box, as it does the standard library's own exceptions.
#pragma once

#include <QString>
#include <stdexcept>

namespace toolkit {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// A name as error texts show it, in German quotation marks.
inline QString quoted(const QString& text) {
    return QStringLiteral("„") + text + QStringLiteral("“");
}

} // namespace toolkit
