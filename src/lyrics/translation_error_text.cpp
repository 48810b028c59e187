#include "lyrics/translation_error_text.h"

#include "servers/request_error.h"

namespace lirafon {

QString translationErrorText(const std::exception& error) {
  if (const auto* requestError = dynamic_cast<const RequestError*>(&error)) {
    return requestError->toString();
  }
  return QString::fromUtf8(error.what());
}

QString translationFailureReason(const std::exception& error) {
  if (const auto* requestError = dynamic_cast<const RequestError*>(&error)) {
    return requestError->message;
  }
  return QString::fromUtf8(error.what());
}

}  // namespace lirafon
