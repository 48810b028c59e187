#include "servers/audiostation/audio_station_envelope.h"

#include <QStringList>

#include <string_view>

#include "core/json_decode.h"
#include "core/records/record_read_error.h"

namespace lirafon {

namespace {

const OrderedJson* memberOf(const OrderedJson& object, const char* name) {
  if (!object.is_object()) {
    return nullptr;
  }
  const auto it = object.find(name);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

bool passes(int status, const OrderedJson& answer) {
  const OrderedJson* success = memberOf(answer, "success");
  return status == 200 && !(success && success->is_boolean() && !success->get<bool>());
}

QStringList errorTypesOf(const OrderedJson* errors) {
  QStringList types;
  const OrderedJson* list = errors ? memberOf(*errors, "types") : nullptr;
  if (list == nullptr || !list->is_array()) {
    return types;
  }
  for (const OrderedJson& entry : *list) {
    const OrderedJson* type = memberOf(entry, "type");
    if (type && type->is_string()) {
      types.append(qStringOf(*type));
    }
  }
  return types;
}

// The server's code as decimal text; none when the error names none.
std::optional<QString> codeOf(const OrderedJson* error) {
  const OrderedJson* code = error ? memberOf(*error, "code") : nullptr;
  if (code == nullptr) {
    return std::nullopt;
  }
  if (code->is_string()) {
    return qStringOf(*code);
  }
  if (code->is_number_integer()) {
    return QString::fromStdString(code->dump());
  }
  return std::nullopt;
}

QVariant twoFactorTokenOf(const OrderedJson* errors) {
  const OrderedJson* token = errors ? memberOf(*errors, "token") : nullptr;
  return token && token->is_string() ? QVariant(qStringOf(*token)) : QVariant();
}

}  // namespace

std::optional<AudioStationRefusal> audioStationRefusalOf(int status, const OrderedJson& answer) {
  if (passes(status, answer)) {
    return std::nullopt;
  }
  const OrderedJson* error = memberOf(answer, "error");
  const OrderedJson* errors = error ? memberOf(*error, "errors") : nullptr;
  const QStringList types = errorTypesOf(errors);
  const std::optional<QString> code = codeOf(error);
  if (code == u"403" && types.contains(QStringLiteral("otp"))) {
    return AudioStationRefusal{QStringLiteral("Two-factor authentication required"),
                               MSErrorInfo(MSExceptionType::twoFactorRequired, std::nullopt,
                                           twoFactorTokenOf(errors))};
  }
  const QString message = types.isEmpty() ? QStringLiteral("unknown error") : types.join(u',');
  const std::optional<QString> ownCode =
      code ? std::optional<QString>(QStringLiteral("SU_") + *code) : std::nullopt;
  return AudioStationRefusal{message, MSErrorInfo(MSExceptionType::serverError, ownCode)};
}

OrderedJson answerJsonOf(const HttpResponse& response) {
  if (response.isJson) {
    return response.json;
  }
  return decodeJson(std::string_view(response.body.constData(), static_cast<size_t>(response.body.size())));
}

const OrderedJson& answerDataOf(const OrderedJson& answer) {
  const OrderedJson* data = memberOf(answer, "data");
  if (data == nullptr || !data->is_object()) {
    throw RecordReadError("The Audio Station answer holds no \"data\" object");
  }
  return *data;
}

}  // namespace lirafon
