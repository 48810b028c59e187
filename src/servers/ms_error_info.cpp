#include "servers/ms_error_info.h"

#include <array>

namespace lirafon {

namespace {

struct TypeTexts {
  const char* code;
  const char* text;
};

constexpr std::array<TypeTexts, 13> kTypeTexts{{
    {"CU_0001", "Response parse error"},
    {"SU", "Server error"},
    {"CU_0002", "Invalid username or password"},
    {"SU_0001", "Unknown error"},
    {"CT_0003", "Missing parameter"},
    {"CU_0004", "Client version too low"},
    {"SU_0002", "Server version too low"},
    {"CU_0005", "Unsupported authentication method"},
    {"CU_0006", "Insufficient permissions"},
    {"SU_0003", "Trial expired"},
    {"CU_0007", "Please select the Plex server to connect"},
    {"SU_0004", "Not found"},
    {"CU_0008", "Two-factor authentication required"},
}};

static_assert(kTypeTexts.size() == static_cast<size_t>(enumCount<MSExceptionType>()));

const TypeTexts& textsOf(MSExceptionType type) {
  return kTypeTexts.at(static_cast<size_t>(enumIndex(type)));
}

}  // namespace

MSErrorInfo::MSErrorInfo(MSExceptionType type, std::optional<QString> code, QVariant data)
    : type(type), code(code.value_or(defaultCodeOf(type))), data(std::move(data)) {}

QString MSErrorInfo::toString() const {
  return QStringLiteral("MSErrorInfo{type: %1, code: %2}").arg(enumText(type), code);
}

QString defaultCodeOf(MSExceptionType type) {
  return QString::fromLatin1(textsOf(type).code);
}

QString displayTextOf(MSExceptionType type) {
  return QString::fromLatin1(textsOf(type).text);
}

}  // namespace lirafon
