/*
 * Reads typed members out of one JSON object and reports what does not fit as a RecordReadError
 * that names the record and member. Each accessor starts from the raw lookup; the optional ones
 * first ask whether the member is present and not null, then hand over to the strict one, and the
 * fallback forms build on the optional ones. So a fallback replaces only a missing or null member,
 * never one of the wrong type. The free functions at the end convert between QString and JSON
 * texts.
 */
#include "core/records/json_reader.h"

#include "core/records/record_read_error.h"

#include <cstdint>
#include <limits>

namespace lirafon {
namespace {

// The limit of an ECMAScript date, the range the stored millisecond times were written in.
constexpr qint64 maxEpochMillis = 8'640'000'000'000'000LL;

// Both ends count as inside the range.
bool withinDateRange(qint64 millis) {
  return millis >= -maxEpochMillis && millis <= maxEpochMillis;
}

// The library keeps a number as unsigned or signed, and only the unsigned kind can exceed the
// qint64 maximum: 9223372036854775808 is one too many. Callers must test this before
// get<qint64>(), which does not check the range.
bool beyondInt64(const OrderedJson& value) {
  return value.is_number_unsigned() &&
         value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max());
}

}  // namespace

// Keeps a reference to the object and the bare pointer to the record name, so both must outlive
// the reader.
JsonReader::JsonReader(const OrderedJson& object, const char* record)
    : object_(object), record_(record) {
  if (!object_.is_object()) {
    throw RecordReadError(std::string(record_) + " must be a JSON object, found " +
                          object_.type_name());
  }
}

// Looks the member up again to tell what was there: a null is reported as "null", an absent member
// as "nothing". Integers and doubles are both reported as "number".
void JsonReader::fail(const char* member, const char* expected) const {
  const OrderedJson* value = raw(member);
  throw RecordReadError(std::string(record_) + ": member \"" + member + "\" must be " + expected +
                        ", found " + (value ? value->type_name() : "nothing"));
}

void JsonReader::failRange(const char* member) const {
  throw RecordReadError(std::string(record_) + ": member \"" + member + "\" is out of range");
}

// The pointer leads into the object itself, so it is good only while that object lives and is not
// changed. A null member gives a pointer to the null, not nullptr.
const OrderedJson* JsonReader::raw(const char* member) const {
  const auto it = object_.find(member);
  return it == object_.end() ? nullptr : &*it;
}

bool JsonReader::has(const char* member) const {
  const OrderedJson* value = raw(member);
  return value && !value->is_null();
}

// A null is not a string, so it fails here just as a missing member does.
QString JsonReader::text(const char* member) const {
  const OrderedJson* value = raw(member);
  if (!value || !value->is_string()) fail(member, "a text");
  return qStringOf(*value);
}

std::optional<QString> JsonReader::optionalText(const char* member) const {
  if (!has(member)) return std::nullopt;
  return text(member);
}

QString JsonReader::textOr(const char* member, const QString& fallback) const {
  return optionalText(member).value_or(fallback);
}

std::optional<QStringList> JsonReader::optionalTextList(const char* member) const {
  const OrderedJson* list = optionalArray(member);
  if (!list) return std::nullopt;
  QStringList items;
  for (const OrderedJson& item : *list) {
    // One item that is not a text, null included, fails the whole list; nothing is skipped.
    if (!item.is_string()) fail(member, "a list of texts");
    items.append(qStringOf(item));
  }
  return items;
}

qint64 JsonReader::integer(const char* member) const {
  const OrderedJson* value = raw(member);
  // An unsigned number above the signed range would otherwise wrap to a negative one.
  if (value && beyondInt64(*value)) failRange(member);
  // The library's integer test accepts signed and unsigned numbers but not doubles, so 3 passes
  // and 3.0 fails.
  if (!value || !value->is_number_integer()) fail(member, "an integer");
  return value->get<qint64>();
}

std::optional<qint64> JsonReader::optionalInteger(const char* member) const {
  if (!has(member)) return std::nullopt;
  return integer(member);
}

qint64 JsonReader::int64Or(const char* member, qint64 fallback) const {
  return optionalInteger(member).value_or(fallback);
}

// Checks before the cast: 2147483647 passes, while 2147483648 fails with a range error.
int JsonReader::narrowed(const char* member, qint64 value) const {
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    failRange(member);
  }
  return static_cast<int>(value);
}

std::optional<int> JsonReader::optionalInt(const char* member) const {
  const std::optional<qint64> value = optionalInteger(member);
  if (!value) return std::nullopt;
  return narrowed(member, *value);
}

int JsonReader::intOr(const char* member, int fallback) const {
  return optionalInt(member).value_or(fallback);
}

std::optional<QList<int>> JsonReader::optionalIntList(const char* member) const {
  const OrderedJson* list = optionalArray(member);
  if (!list) return std::nullopt;
  QList<int> items;
  for (const OrderedJson& item : *list) {
    // The same order as in integer(): first the unsigned range, then the type, then the narrowing
    // to int, so that no item is converted before it is known to fit.
    if (beyondInt64(item)) failRange(member);
    if (!item.is_number_integer()) fail(member, "a list of integers");
    items.append(narrowed(member, item.get<qint64>()));
  }
  return items;
}

double JsonReader::doubleOr(const char* member, double fallback) const {
  return optionalDouble(member).value_or(fallback);
}

std::optional<double> JsonReader::optionalDouble(const char* member) const {
  if (!has(member)) return std::nullopt;
  const OrderedJson* value = raw(member);
  // Accepts 3.0 but not 3; optionalNumber is the accessor that takes both.
  if (!value->is_number_float()) fail(member, "a double");
  return value->get<double>();
}

std::optional<double> JsonReader::optionalNumber(const char* member) const {
  if (!has(member)) return std::nullopt;
  const OrderedJson* value = raw(member);
  if (!value->is_number()) fail(member, "a number");
  return value->get<double>();
}

// Dereferences the member unchecked, so callers must have made sure with has() that it is there. A
// number is turned into its JSON text, which lets numbers and numeric texts share one parsing
// path.
QString JsonReader::numberText(const char* member) const {
  const OrderedJson* value = raw(member);
  if (value->is_string()) return qStringOf(*value);
  if (value->is_number()) return QString::fromStdString(value->dump());
  fail(member, "a number or a numeric text");
}

// Spaces around the number are dropped, so " 3.5 " gives 3.5. An empty text is present but not a
// number: it fails instead of giving the fallback.
double JsonReader::doubleFromText(const char* member, double fallback) const {
  if (!has(member)) return fallback;
  bool ok = false;
  const double parsed = numberText(member).trimmed().toDouble(&ok);
  if (!ok) fail(member, "a number");
  return parsed;
}

// Parses the text form strictly as an int: 12 and "12" give 12, but 12.0 becomes "12.0" and fails,
// as does a value outside the int range.
int JsonReader::intFromText(const char* member, int fallback) const {
  if (!has(member)) return fallback;
  bool ok = false;
  const int parsed = numberText(member).trimmed().toInt(&ok);
  if (!ok) fail(member, "an integer");
  return parsed;
}

bool JsonReader::boolean(const char* member) const {
  const OrderedJson* value = raw(member);
  if (!value || !value->is_boolean()) fail(member, "a boolean");
  return value->get<bool>();
}

std::optional<bool> JsonReader::optionalBool(const char* member) const {
  if (!has(member)) return std::nullopt;
  return boolean(member);
}

bool JsonReader::boolOr(const char* member, bool fallback) const {
  return optionalBool(member).value_or(fallback);
}

// A wrong type or a time outside the date range throws; only a missing or null member gives none.
std::optional<QDateTime> JsonReader::optionalEpochMillis(const char* member) const {
  const std::optional<qint64> millis = optionalInteger(member);
  if (!millis) return std::nullopt;
  if (!withinDateRange(*millis)) failRange(member);
  return QDateTime::fromMSecsSinceEpoch(*millis);
}

// Goes through raw() and its own tests instead of integer(), which would throw. The unsigned range
// is tested before the conversion, as a wrapped value could otherwise fall inside the date range.
std::optional<QDateTime> JsonReader::epochMillisIfAny(const char* member) const {
  const OrderedJson* value = raw(member);
  if (!value || !value->is_number_integer() || beyondInt64(*value)) return std::nullopt;
  const qint64 millis = value->get<qint64>();
  if (!withinDateRange(millis)) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(millis);
}

const OrderedJson& JsonReader::object(const char* member) const {
  const OrderedJson* value = raw(member);
  if (!value || !value->is_object()) fail(member, "an object");
  return *value;
}

const OrderedJson* JsonReader::optionalObject(const char* member) const {
  return has(member) ? &object(member) : nullptr;
}

const OrderedJson& JsonReader::objectOr(const char* member) const {
  // Static because a reference to it is returned, and a reader built on that reference keeps it
  // after this call ends.
  static const OrderedJson none = OrderedJson::object();
  const OrderedJson* value = optionalObject(member);
  return value ? *value : none;
}

const OrderedJson& JsonReader::array(const char* member) const {
  const OrderedJson* value = raw(member);
  if (!value || !value->is_array()) fail(member, "an array");
  return *value;
}

const OrderedJson* JsonReader::optionalArray(const char* member) const {
  return has(member) ? &array(member) : nullptr;
}

// The value must be a JSON string, else the library throws its own type error; callers here check
// that first. The bytes are read as UTF-8.
QString qStringOf(const OrderedJson& text) {
  return QString::fromStdString(text.get_ref<const std::string&>());
}

OrderedJson jsonOf(const QString& text) {
  return text.toStdString();
}

// None becomes a JSON null, which the optional accessors read back as none.
OrderedJson jsonOf(const std::optional<QString>& text) {
  return text ? jsonOf(*text) : OrderedJson();
}

}  // namespace lirafon
