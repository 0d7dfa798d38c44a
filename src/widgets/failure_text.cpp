/*
 * Prefers the message that an Error carries and reads what() as UTF-8 for other exceptions.
 */
#include "widgets/failure_text.h"

#include "core/errors.h"

namespace velto {

QString failureText(const std::exception& failure) {
    if (const auto* error = dynamic_cast<const Error*>(&failure))
        return error->message();
    return QString::fromUtf8(failure.what());
}

} // namespace velto
