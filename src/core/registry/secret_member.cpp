#include "core/registry/secret_member.h"

namespace lirafon {

QString requiredSecretText(const JsonReader& reader, const char* member) {
  const OrderedJson* value = reader.raw(member);
  if (value == nullptr) {
    reader.fail(member, "a text or null");
  }
  return value->is_null() ? QString() : reader.text(member);
}

}  // namespace lirafon
