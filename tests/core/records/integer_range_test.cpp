#include <gtest/gtest.h>

#include <limits>

#include "core/records/json_reader.h"
#include "core/records/play_queue.h"
#include "core/records/record_read_error.h"
#include "core/records/row_value.h"

namespace lirafon {
namespace {

// A stored number and what the readers make of it: none means the read fails.
struct IntegerCase {
  const char* json;
  std::optional<qint64> asInt64;
  std::optional<int> asInt;
};

constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();

const IntegerCase integerCases[] = {
    {"7", 7, 7},
    {"2147483647", 2147483647, 2147483647},
    {"-2147483648", -2147483648LL, std::numeric_limits<int>::min()},
    {"2147483648", 2147483648LL, std::nullopt},
    {"4294967297", 4294967297LL, std::nullopt},
    {"-2147483649", -2147483649LL, std::nullopt},
    {"9223372036854775807", int64Max, std::nullopt},
    {"-9223372036854775808", int64Min, std::nullopt},
    {"9223372036854775808", std::nullopt, std::nullopt},
    {"18446744073709551615", std::nullopt, std::nullopt},
};

template <typename Read>
auto readOrNone(Read read) -> std::optional<decltype(read())> {
  try {
    return read();
  } catch (const RecordReadError&) {
    return std::nullopt;
  }
}

TEST(IntegerRangeTest, ReadersRefuseWhatTheirTypeCannotHold) {
  for (const IntegerCase& c : integerCases) {
    const OrderedJson object = OrderedJson::parse(std::string(R"({"n":)") + c.json + "}");
    const OrderedJson list = OrderedJson::parse(std::string(R"({"n":[0,)") + c.json + "]}");
    const JsonReader member(object, "Record");
    const JsonReader members(list, "Record");
    const RowMap row = rowMapOfJson(object, "record");
    const RowReader column(row, "record");
    SCOPED_TRACE(c.json);

    EXPECT_EQ(readOrNone([&] { return member.integer("n"); }), c.asInt64);
    EXPECT_EQ(readOrNone([&] { return column.integer("n"); }), c.asInt64);
    EXPECT_EQ(column.integerIfAny("n"), c.asInt64);
    EXPECT_EQ(readOrNone([&] { return member.intOr("n", 0); }), c.asInt);
    const std::optional<QList<int>> expectedList =
        c.asInt ? std::optional(QList<int>{0, *c.asInt}) : std::nullopt;
    EXPECT_EQ(readOrNone([&] { return *members.optionalIntList("n"); }), expectedList);
  }
}

TEST(IntegerRangeTest, QueueIndicesOutsideTheIntRangeFailTheRead) {
  for (const char* text : {R"({"id":"x","position":0,"currentIndex":4294967297})",
                           R"({"id":"x","position":0,"effectiveIndices":[0,4294967297]})",
                           R"({"id":"x","position":0,"effectiveIndices":[18446744073709551615]})"}) {
    EXPECT_THROW(PlayQueue::fromJson(OrderedJson::parse(text)), RecordReadError) << text;
  }
}

TEST(IntegerRangeTest, MillisecondsBeyondADateAreNoDate) {
  const OrderedJson object = OrderedJson::parse(
      R"({"wrapping":18446744073709551615,"far":8640000000000001,"day":86400000,"text":"1"})");
  const JsonReader r(object, "Record");
  EXPECT_EQ(r.epochMillisIfAny("wrapping"), std::nullopt);
  EXPECT_EQ(r.epochMillisIfAny("far"), std::nullopt);
  EXPECT_EQ(r.epochMillisIfAny("text"), std::nullopt);
  EXPECT_EQ(r.epochMillisIfAny("day"), QDateTime::fromMSecsSinceEpoch(86400000));
  EXPECT_THROW(r.optionalEpochMillis("wrapping"), RecordReadError);
}

}  // namespace
}  // namespace lirafon
