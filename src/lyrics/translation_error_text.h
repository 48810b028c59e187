#pragma once

#include <QString>

#include <exception>

namespace lirafon {

// A translation failure as it goes into the log: a request error with its kind, any other
// error by its message. Neither holds a credential in the clear.
QString translationErrorText(const std::exception& error);
// The same as the user is told of it: a request error's message without its kind.
QString translationFailureReason(const std::exception& error);

}  // namespace lirafon
