/*
 * Fixes the JSON text of the media server records and what reading it back accepts. Dates are
 * written as milliseconds since the epoch, and a server record holds its scan status as a nested
 * object. Strictness differs: a server record reads even from an empty object, while a scan status
 * without its count and a section without its scan date are refused.
 */
#include <gtest/gtest.h>

#include "core/records/music_server_info.h"
#include "core/records/plex_section.h"
#include "core/records/record_read_error.h"

namespace lirafon {
namespace {

using Json = nlohmann::ordered_json;

TEST(MusicServerInfoJsonTest, RoundTripInStoredOrder) {
  MusicServerInfo info;
  info.status = "ok";
  info.type = "navidrome";
  info.serverVersion = "0.52";
  info.scanStatus = ScanStatus{false, 120, 3, QDateTime::fromMSecsSinceEpoch(1700000000123)};
  // An absent version is written as null rather than left out.
  EXPECT_EQ(info.toJson().dump(),
            R"({"status":"ok","version":null,"type":"navidrome","serverVersion":"0.52",)"
            R"("scanStatus":{"scanning":false,"count":120,"folderCount":3,"lastScan":1700000000123}})");
  const MusicServerInfo read = MusicServerInfo::fromJson(Json::parse(info.toJson().dump()));
  EXPECT_EQ(read.toString(), info.toString());
  EXPECT_EQ(read.scanStatus->lastScan->toMSecsSinceEpoch(), 1700000000123);
  EXPECT_FALSE(MusicServerInfo::fromJson(Json::object()).scanStatus);
  EXPECT_THROW(MusicServerInfo::fromJson(Json::parse(R"({"status":1})")), RecordReadError);
}

// A number is taken as milliseconds and a text as a date. Any other kind tried here, such as true,
// gives no date instead of an error, whereas a mistyped scanning flag fails the read.
TEST(ScanStatusJsonTest, LastScanFromMillisecondsOrDateText) {
  const auto lastScanOf = [](const char* text) {
    return ScanStatus::fromJson(Json::parse(text)).lastScan;
  };
  EXPECT_EQ(lastScanOf(R"({"scanning":true,"count":1,"folderCount":0,"lastScan":86400000})")
                ->toMSecsSinceEpoch(),
            86400000);
  EXPECT_EQ(lastScanOf(R"({"scanning":true,"count":1,"folderCount":0,"lastScan":"2024-01-31T08:05:09Z"})"),
            QDateTime(QDate(2024, 1, 31), QTime(8, 5, 9), Qt::UTC));
  EXPECT_FALSE(lastScanOf(R"({"scanning":true,"count":1,"folderCount":0,"lastScan":true})"));
  EXPECT_FALSE(lastScanOf(R"({"scanning":true,"count":1,"folderCount":0})"));
  EXPECT_THROW(ScanStatus::fromJson(Json::parse(R"({"scanning":"true","count":1,"folderCount":0})")),
               RecordReadError);
  EXPECT_THROW(ScanStatus::fromJson(Json::parse(R"({"scanning":true,"folderCount":0})")),
               RecordReadError);
}

TEST(PlexSectionJsonTest, AllMembersRequired) {
  const PlexSection section{"2", "artist", "Music", true, QDateTime::fromMSecsSinceEpoch(5000)};
  EXPECT_EQ(section.toJson().dump(),
            R"({"key":"2","type":"artist","title":"Music","refreshing":true,"scannedAt":5000})");
  const PlexSection read = PlexSection::fromJson(section.toJson());
  EXPECT_EQ(read.scannedAt, section.scannedAt);
  EXPECT_TRUE(read.refreshing);
  // Starts from JSON known to read well, so the erased member is the only reason for the error.
  Json missing = section.toJson();
  missing.erase("scannedAt");
  EXPECT_THROW(PlexSection::fromJson(missing), RecordReadError);
}

}  // namespace
}  // namespace lirafon
