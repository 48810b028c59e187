/*
 * Pins the stored JSON form of the settings groups and how tolerant their readers are. The layout
 * tests serialize default objects and compare names, order and exact text. The reader tests feed
 * hand-written JSON to fromJson and check defaults, conversions and rejected values. The
 * round-trip tests go through the process settings instead: they change a group, call its saver,
 * load it again from the preferences store and compare. A change to a member's name, position,
 * default or number type therefore shows up here as a change of the stored format.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/settings/app_settings.h"
#include "core/settings/custom_api_settings.h"
#include "core/settings/custom_content_settings.h"
#include "core/settings/data_fetch_settings.h"
#include "core/settings/display_settings.h"
#include "core/settings/gesture_settings.h"
#include "core/settings/library_settings_notifier.h"
#include "core/settings/lyrics_settings.h"
#include "core/settings/other_settings.h"
#include "core/settings/personalization_settings.h"
#include "core/settings/play_mode_settings.h"
#include "core/settings/player_settings.h"
#include "core/settings/replay_gain_settings.h"
#include "core/settings/settings_savers.h"
#include "core/settings/sort_type_settings.h"
#include "core/settings/theme_settings.h"
#include "core/settings/transform_settings.h"
#include "core/settings/window_frame_settings.h"
#include "core/settings_store.h"
#include "settings_fixture.h"

namespace lirafon::testing {
namespace {

// Parse errors and reader errors both leave as exceptions, which the test of wrong types relies
// on. Group needs a static fromJson that takes the parsed object.
template <typename Group>
Group readGroup(const char* text) {
  return Group::fromJson(parsedJson(text));
}

// Serializes a default object and collects its keys in iteration order. This gives the stored
// order only because Json keeps insertion order; a sorting type would put allowMobileStream before
// forceOfflineMode. Unset members must be written as null to be listed, as autoDownloadSongTypes
// is.
template <typename Group>
std::vector<std::string> memberNames() {
  const Json json = Group().toJson();
  std::vector<std::string> names;
  for (const auto& [name, value] : json.items()) {
    names.push_back(name);
  }
  return names;
}

using Names = std::vector<std::string>;

// The vectors are compared by length and position, so a member that is added, dropped, renamed or
// moved fails its group until the list here follows.
TEST(SettingsGroupLayout, WritersListTheMembersInStoredOrder) {
  EXPECT_EQ(memberNames<TransformSettings>(),
            (Names{"forceOfflineMode", "allowMobileStream", "ngOnlineAudioQuality",
                   "wifiOnlineAudioQuality", "transcodeFormats", "saveWhenStreaming",
                   "autoDownloadSongTypes", "autoDownloadAudioQuality", "downloadLimit",
                   "lastDownloadAudioQuality", "lastDownloadPath"}));
  EXPECT_EQ(memberNames<PlayModeSettings>(),
            (Names{"loopMode", "allSong", "localSong", "starredSong", "suggestSong", "albumSong",
                   "folderSong", "artistSong"}));
  EXPECT_EQ(memberNames<SortTypeSettings>(),
            (Names{"albumSortType", "artistSortType", "allSongSortType", "localSongSortType",
                   "starredSongSortType", "suggestSongSortType", "albumSongSortType",
                   "songListSongSortType", "folderSortType"}));
  EXPECT_EQ(memberNames<LibrarySettings>(),
            (Names{"apiType", "serverType", "serverVersion", "synoConnectId", "mainHost", "bakHost",
                   "loginInfo", "username", "password", "scanning", "songCount", "lastScanTime",
                   "lastFetchedTime", "searchHistory"}));
  EXPECT_EQ(memberNames<PlayerSettings>(),
            (Names{"enableLockLyric", "enableStatusBarLyric", "enableDesktopLyric",
                   "desktopLyricDisplayType", "desktopLyricOffset", "desktopLyricTextSize",
                   "desktopLyricTextColor", "desktopLyricOpacity", "enableSystemStatusBarLyric",
                   "showAllSongList", "privacyVersion", "stopWhenSongFinished", "autoPlayOnStart",
                   "macStatusBarWidth", "longAudioMinDuration", "excludeLongAudio",
                   "saveLongAudioProgress", "volume"}));
  EXPECT_EQ(memberNames<GestureSettings>(),
            (Names{"doubleTapBarCover", "doubleTapBarLyric", "doubleTapNowPlayingList",
                   "preferTranslationLyricBar"}));
  EXPECT_EQ(memberNames<LyricsSettings>(), (Names{"ignoreShortLyrics"}));
  EXPECT_EQ(memberNames<DisplaySettings>(), (Names{"autoWakeScreen"}));
  EXPECT_EQ(memberNames<CustomApiSettings>(),
            (Names{"authentication", "preferServerApi", "lyricUrl", "lyricConfirmUrl", "coverUrl",
                   "requestAlbumCover", "requestArtistImage", "songDetailUrl",
                   "songDetailPathRegex", "translationType", "translationAppId",
                   "translationAppKey", "targetLanguage"}));
  EXPECT_EQ(memberNames<CustomContentSettings>(),
            (Names{"lyricEndingTips", "listEndingTips", "hitokotoForList", "quoteServiceUrl"}));
  EXPECT_EQ(memberNames<ThemeSettings>(),
            (Names{"themeType", "transparentWindow", "customBackground", "customBackgroundBlur",
                   "primaryColor", "ignoreEmptyLine", "playingLyricColor", "playingLyricTextSize",
                   "controllerStyle", "albumCoverStyle", "musicControllerOffset", "powerSaveMode"}));
  EXPECT_EQ(memberNames<PersonalizationSettings>(),
            (Names{"autoOpenPlayingPage", "allowPlayWithOtherApps", "showHomeSuggestion",
                   "homeSuggestionType", "artistGrid", "showTitleInControlBar", "doubleClickToPlay"}));
  EXPECT_EQ(memberNames<DataFetchSettings>(),
            (Names{"incrementalSync", "suggestionListId", "suggestionSize", "lastFetchTimeOfSongList",
                   "fetchIntervalOfSongList", "lastFetchTimeOfSong", "fetchIntervalOfSong",
                   "lastFetchTimeOfAlbum", "fetchIntervalOfAlbum", "lastFetchTimeOfArtist",
                   "fetchIntervalOfArtist", "lastFetchTimeOfFavorite"}));
  EXPECT_EQ(memberNames<ReplayGainSettings>(), (Names{"enable", "preferAlbumGain", "preAmplification"}));
  EXPECT_EQ(memberNames<WindowFrameSettings>(), (Names{"width", "height"}));
  EXPECT_EQ(memberNames<OtherSettings>(), (Names{"debugMode", "updateFileHost", "feedbackEmail", "issuePageUrl"}));
}

// The dumps are compared character by character. Enums appear as their index, so reordering an
// enum's values changes what existing files mean, and unset optionals appear as null instead of
// being left out.
TEST(SettingsGroupLayout, DefaultObjectsAreWrittenWithIndicesDoublesAndNulls) {
  EXPECT_EQ(TransformSettings().toJson().dump(),
            R"({"forceOfflineMode":false,"allowMobileStream":false,"ngOnlineAudioQuality":2,)"
            R"("wifiOnlineAudioQuality":0,"transcodeFormats":1,"saveWhenStreaming":true,)"
            R"("autoDownloadSongTypes":null,"autoDownloadAudioQuality":0,"downloadLimit":2,)"
            R"("lastDownloadAudioQuality":0,"lastDownloadPath":null})");
  EXPECT_EQ(SortTypeSettings().toJson().dump(),
            R"({"albumSortType":1,"artistSortType":4,"allSongSortType":1,"localSongSortType":1,)"
            R"("starredSongSortType":10,"suggestSongSortType":1,"albumSongSortType":7,)"
            R"("songListSongSortType":1,"folderSortType":2})");
  // The colour 4294967295 is 0xFFFFFFFF, which does not fit a signed 32-bit integer, so it needs a
  // wider type on the way in and out. The text size must be written as 16.0, because the theme
  // reader refuses an integer there.
  EXPECT_EQ(ThemeSettings().toJson().dump(),
            R"({"themeType":0,"transparentWindow":true,"customBackground":null,)"
            R"("customBackgroundBlur":null,"primaryColor":null,"ignoreEmptyLine":true,)"
            R"("playingLyricColor":4294967295,"playingLyricTextSize":16.0,"controllerStyle":0,)"
            R"("albumCoverStyle":0,"musicControllerOffset":0,"powerSaveMode":true})");
  EXPECT_EQ(PlayerSettings().toJson().dump(),
            R"({"enableLockLyric":false,"enableStatusBarLyric":false,"enableDesktopLyric":false,)"
            R"("desktopLyricDisplayType":0,"desktopLyricOffset":20.0,"desktopLyricTextSize":14.0,)"
            R"("desktopLyricTextColor":4294967295,"desktopLyricOpacity":1.0,)"
            R"("enableSystemStatusBarLyric":false,"showAllSongList":false,"privacyVersion":1,)"
            R"("stopWhenSongFinished":false,"autoPlayOnStart":false,"macStatusBarWidth":300,)"
            R"("longAudioMinDuration":7,"excludeLongAudio":false,"saveLongAudioProgress":false,)"
            R"("volume":1.0})");
  EXPECT_EQ(ReplayGainSettings().toJson().dump(),
            R"({"enable":false,"preferAlbumGain":true,"preAmplification":0.0})");
  EXPECT_EQ(CustomApiSettings().toJson().dump(),
            R"({"authentication":null,"preferServerApi":true,"lyricUrl":null,"lyricConfirmUrl":null,)"
            R"("coverUrl":null,"requestAlbumCover":true,"requestArtistImage":true,)"
            R"("songDetailUrl":null,"songDetailPathRegex":null,"translationType":0,)"
            R"("translationAppId":null,"translationAppKey":null,"targetLanguage":1})");
  EXPECT_EQ(OtherSettings().toJson().dump(),
            R"({"debugMode":null,"updateFileHost":null,"feedbackEmail":"feedback@lirafon.app",)"
            R"("issuePageUrl":"https://github.com/lirafon/lirafon/issues"})");
}

// Where the reader's per-member defaults differ from the default object.
TEST(SettingsGroupReaders, EmptyObjectsReadWithPerMemberDefaults) {
  // A stored object that lacks a mode and a group that was never stored are different cases: the
  // first reads as shuffle, the second keeps the all of the default object. Replacing the reader's
  // fallback with the default object would change the mode for files that lack the member.
  const auto playMode = readGroup<PlayModeSettings>("{}");
  EXPECT_FALSE(playMode.loopMode);
  for (PlayMode mode : {playMode.allSong, playMode.localSong, playMode.starredSong, playMode.suggestSong,
                        playMode.albumSong, playMode.folderSong, playMode.artistSong}) {
    EXPECT_EQ(mode, PlayMode::shuffle);
  }
  EXPECT_EQ(PlayModeSettings().allSong, PlayMode::all);

  // The reader gives an empty list where the default object has no list at all, so the two do not
  // compare equal.
  EXPECT_EQ(readGroup<TransformSettings>("{}").autoDownloadSongTypes, QStringList());
  EXPECT_EQ(TransformSettings().autoDownloadSongTypes, std::nullopt);

  // Of the members checked here only targetLanguage differs: a missing one reads as zhCn, while a
  // new object starts with enUs.
  const auto customApi = readGroup<CustomApiSettings>("{}");
  EXPECT_TRUE(customApi.preferServerApi);
  EXPECT_TRUE(customApi.requestAlbumCover);
  EXPECT_TRUE(customApi.requestArtistImage);
  EXPECT_EQ(customApi.translationType, TranslationType::none);
  EXPECT_EQ(customApi.targetLanguage, TargetLanguage::zhCn);
  EXPECT_EQ(CustomApiSettings().targetLanguage, TargetLanguage::enUs);

  // A missing colour reads as none and does not fall back to the default object's 0xFFFFFFFF.
  EXPECT_EQ(readGroup<ThemeSettings>("{}").playingLyricColor, std::nullopt);
  EXPECT_EQ(ThemeSettings().playingLyricColor, 0xFFFFFFFFLL);

  // Groups whose reader defaults equal the default object.
  EXPECT_EQ(readGroup<SortTypeSettings>("{}"), SortTypeSettings());
  EXPECT_EQ(readGroup<PlayerSettings>("{}"), PlayerSettings());
  EXPECT_EQ(readGroup<GestureSettings>("{}"), GestureSettings());
  EXPECT_EQ(readGroup<LyricsSettings>("{}"), LyricsSettings());
  EXPECT_EQ(readGroup<DisplaySettings>("{}"), DisplaySettings());
  // Equality with the default object would also hold if both were false, so the value itself is
  // checked too.
  EXPECT_TRUE(readGroup<DisplaySettings>("{}").autoWakeScreen);
  EXPECT_EQ(readGroup<CustomContentSettings>("{}"), CustomContentSettings());
  EXPECT_EQ(readGroup<PersonalizationSettings>("{}"), PersonalizationSettings());
  EXPECT_EQ(readGroup<DataFetchSettings>("{}"), DataFetchSettings());
  EXPECT_EQ(readGroup<ReplayGainSettings>("{}"), ReplayGainSettings());
  EXPECT_EQ(readGroup<WindowFrameSettings>("{}"), WindowFrameSettings());
  EXPECT_EQ(readGroup<OtherSettings>("{}"), OtherSettings());
}

TEST(SettingsGroupReaders, NullMembersReadAsMissingOnes) {
  // The result is shuffle, the reader's fallback for a missing member, and not the all of a
  // default object.
  EXPECT_EQ(readGroup<PlayModeSettings>(R"({"loopMode":null,"allSong":null})").allSong, PlayMode::shuffle);
  // The comparison is with a read of an empty object, not with TransformSettings(), because those
  // two differ in autoDownloadSongTypes: an empty list against none.
  EXPECT_EQ(readGroup<TransformSettings>(R"({"autoDownloadSongTypes":null,"downloadLimit":null})"),
            readGroup<TransformSettings>("{}"));
  EXPECT_EQ(readGroup<ThemeSettings>(R"({"playingLyricTextSize":null,"playingLyricColor":null})"),
            readGroup<ThemeSettings>("{}"));
  // For this group the reader's defaults equal the default object, so it can serve as the expected
  // value directly.
  EXPECT_EQ(readGroup<PlayerSettings>(R"({"volume":null,"desktopLyricDisplayType":null})"), PlayerSettings());
  EXPECT_EQ(readGroup<DataFetchSettings>(R"({"suggestionSize":null,"lastFetchTimeOfSong":null})"),
            DataFetchSettings());
  EXPECT_EQ(readGroup<CustomContentSettings>(R"({"hitokotoForList":null})").hitokotoForList, std::nullopt);
  // Files written before the service and feedback addresses had defaults hold nulls there.
  EXPECT_EQ(readGroup<CustomContentSettings>(R"({"quoteServiceUrl":null})").quoteServiceUrl, "https://v1.hitokoto.cn/");
  EXPECT_EQ(readGroup<OtherSettings>(R"({"feedbackEmail":null,"issuePageUrl":null})"), OtherSettings());
  // The service type and both times are given because this reader throws when one of them is
  // missing, which would hide the two null members under test.
  const auto library = readGroup<LibrarySettings>(
      R"({"apiType":1,"loginInfo":null,"searchHistory":null,)"
      R"("lastScanTime":"2024-03-05 07:08:09","lastFetchedTime":"2024-03-05 07:08:09"})");
  EXPECT_EQ(library.loginInfo, Json::object());
  EXPECT_TRUE(library.searchHistory.isEmpty());
}

// Tolerance belongs to the member, not to the number type: desktopLyricOffset takes the integer
// 25, while playingLyricTextSize takes 18.0 but throws on 18. Sharing one number reader between
// the groups would change what some of them accept.
TEST(SettingsGroupReaders, NumbersAreReadWithEachMembersRule) {
  EXPECT_EQ(readGroup<ThemeSettings>(R"({"playingLyricTextSize":18.0})").playingLyricTextSize, 18.0);
  EXPECT_EQ(readGroup<ReplayGainSettings>(R"({"preAmplification":3.0})").preAmplification, 3.0);
  EXPECT_EQ(readGroup<PlayerSettings>(R"({"desktopLyricOffset":25})").desktopLyricOffset, 25.0);
  // Volume also takes a number held in a text; a text that is not a number, such as loud, throws.
  EXPECT_EQ(readGroup<PlayerSettings>(R"({"volume":"0.5"})").volume, 0.5);
  EXPECT_EQ(readGroup<PlayerSettings>(R"({"desktopLyricDisplayType":2})").desktopLyricDisplayType,
            DesktopLyricDisplayType::singleLineWithTranslation);
  // The display type accepts its index as an integer or as a text, so "1" gives the same value as
  // 1 would.
  EXPECT_EQ(readGroup<PlayerSettings>(R"({"desktopLyricDisplayType":"1"})").desktopLyricDisplayType,
            DesktopLyricDisplayType::doubleLine);
  // The integer width becomes a double on reading and is written back as 1200.0, so one load and
  // save normalizes the file, while 700.5 passes through unchanged.
  const auto frame = readGroup<WindowFrameSettings>(R"({"width":1200,"height":700.5})");
  EXPECT_EQ(frame.width, 1200.0);
  EXPECT_EQ(frame.height, 700.5);
  EXPECT_EQ(WindowFrameSettings(frame).toJson().dump(), R"({"width":1200.0,"height":700.5})");
  // An empty list stays an empty list; only a null or missing member gives none.
  EXPECT_EQ(readGroup<CustomContentSettings>(R"({"hitokotoForList":[]})").hitokotoForList, QStringList());
  // The limit counts units of 2^30 bytes, so 3 gives 3221225472. That is above the signed 32-bit
  // maximum of 2147483647, hence the 64-bit literal in the shift.
  EXPECT_EQ(readGroup<TransformSettings>(R"({"downloadLimit":3})").downloadLimitBytes(), 3LL << 30);
}

// Pairs a label with a read that has not run yet. The delay matters: a read made while the table
// is being built would throw outside the expectation and end the test at the first row.
struct BadMember {
  const char* group;
  std::function<void()> read;
};

TEST(SettingsGroupReaders, WrongTypesAndBadIndicesFailTheRead) {
  // Each row breaks one rule, and the neighbouring tests show the accepted form. The display type
  // takes 2 but neither 2.0 nor 3, so its index must be an integer from 0 to 2. A text is refused
  // for downloadLimit although the display type takes one. The library rows leave out one required
  // member at a time, so the throw can only come from that member.
  const std::vector<BadMember> cases = {
      {"theme integer text size", [] { readGroup<ThemeSettings>(R"({"playingLyricTextSize":18})"); }},
      {"theme integer blur", [] { readGroup<ThemeSettings>(R"({"customBackgroundBlur":2})"); }},
      {"replay gain integer", [] { readGroup<ReplayGainSettings>(R"({"preAmplification":3})"); }},
      {"player double display type", [] { readGroup<PlayerSettings>(R"({"desktopLyricDisplayType":2.0})"); }},
      {"player display type out of range", [] { readGroup<PlayerSettings>(R"({"desktopLyricDisplayType":3})"); }},
      {"player volume text", [] { readGroup<PlayerSettings>(R"({"volume":"loud"})"); }},
      {"player volume bool", [] { readGroup<PlayerSettings>(R"({"volume":true})"); }},
      {"player bool as number", [] { readGroup<PlayerSettings>(R"({"enableLockLyric":1})"); }},
      {"transform list element", [] { readGroup<TransformSettings>(R"({"autoDownloadSongTypes":[1]})"); }},
      {"transform limit text", [] { readGroup<TransformSettings>(R"({"downloadLimit":"3"})"); }},
      {"transform quality index", [] { readGroup<TransformSettings>(R"({"ngOnlineAudioQuality":9})"); }},
      {"play mode negative index", [] { readGroup<PlayModeSettings>(R"({"allSong":-1})"); }},
      {"play mode double index", [] { readGroup<PlayModeSettings>(R"({"allSong":1.0})"); }},
      {"sort type index", [] { readGroup<SortTypeSettings>(R"({"folderSortType":20})"); }},
      {"custom api url number", [] { readGroup<CustomApiSettings>(R"({"lyricUrl":5})"); }},
      {"custom content list", [] { readGroup<CustomContentSettings>(R"({"hitokotoForList":"a"})"); }},
      {"custom content element", [] { readGroup<CustomContentSettings>(R"({"hitokotoForList":["a",2]})"); }},
      {"data fetch size", [] { readGroup<DataFetchSettings>(R"({"suggestionSize":50.0})"); }},
      {"data fetch date text", [] { readGroup<DataFetchSettings>(R"({"lastFetchTimeOfSong":"2024-01-01"})"); }},
      {"data fetch date range", [] { readGroup<DataFetchSettings>(R"({"lastFetchTimeOfAlbum":8640000000000001})"); }},
      {"window frame text", [] { readGroup<WindowFrameSettings>(R"({"width":"1000"})"); }},
      {"other bool", [] { readGroup<OtherSettings>(R"({"debugMode":"true"})"); }},
      {"library without api type",
       [] { readGroup<LibrarySettings>(R"({"lastScanTime":"2024-01-01 00:00:00","lastFetchedTime":"2024-01-01 00:00:00"})"); }},
      {"library without scan time", [] { readGroup<LibrarySettings>(R"({"apiType":0,"lastFetchedTime":"2024-01-01 00:00:00"})"); }},
      {"library without fetch time", [] { readGroup<LibrarySettings>(R"({"apiType":0,"lastScanTime":"2024-01-01 00:00:00"})"); }},
      {"library login record", [] {
         // The login record must be an object, so the array is refused. The time texts cannot be
         // parsed, but such texts read as none without a throw, so they satisfy the required
         // members and leave loginInfo as the cause.
         readGroup<LibrarySettings>(R"({"apiType":0,"loginInfo":[],"lastScanTime":"x","lastFetchedTime":"x"})");
       }},
      {"library history element", [] {
         // The history has the right outer type and fails on its element, which is a number and
         // not a text.
         readGroup<LibrarySettings>(R"({"apiType":0,"searchHistory":[1],"lastScanTime":"x","lastFetchedTime":"x"})");
       }},
  };
  // Any exception type passes, since the readers may fail in the JSON library or in their own
  // checks. The label tells which row did not throw.
  for (const BadMember& bad : cases) {
    EXPECT_ANY_THROW(bad.read()) << bad.group;
  }
}

TEST(SettingsGroupReaders, DataFetchTimesAreWholeMillisecondsInLocalTime) {
  // The 123 milliseconds are there to show that the fraction of a second survives, as it would not
  // in a text that stops at seconds.
  const QDateTime time = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 123));
  DataFetchSettings group;
  group.lastFetchTimeOfSong = time;
  const Json json = group.toJson();
  EXPECT_EQ(json["lastFetchTimeOfSong"], time.toMSecsSinceEpoch());
  const auto back = DataFetchSettings::fromJson(json);
  EXPECT_EQ(back.lastFetchTimeOfSong, time);
  // Comparing two QDateTime values compares the instants, so a result in UTC would pass the line
  // above. The time spec needs its own check.
  EXPECT_EQ(back.lastFetchTimeOfSong->timeSpec(), Qt::LocalTime);
}

TEST(SettingsGroupReaders, LibraryDatesUseTheDefaultPatternAndUnparsableTextsGiveNone) {
  // A time that is present but unparsable reads as none, unlike a missing one, which throws. The
  // service type 5 is an index and maps to plex.
  const auto library = readGroup<LibrarySettings>(
      R"({"apiType":5,"lastScanTime":"2024-03-05 07:08:09","lastFetchedTime":"not a date"})");
  EXPECT_EQ(library.apiType, MusicServerType::plex);
  EXPECT_EQ(library.lastScanTime, QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
  EXPECT_EQ(library.lastFetchedTime, std::nullopt);

  // Besides the pattern with a space, the reader takes a T separator and a fraction, where .500 is
  // 500 milliseconds. A trailing Z marks the text as UTC, so the expected value is built in UTC
  // and then converted to local time.
  const auto iso = readGroup<LibrarySettings>(
      R"({"apiType":0,"lastScanTime":"2024-03-05T07:08:09.500","lastFetchedTime":"2024-03-05T07:08:09Z"})");
  EXPECT_EQ(iso.lastScanTime, QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 500)));
  EXPECT_EQ(iso.lastFetchedTime, QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC).toLocalTime());

  // The start is moved back by one second because the written pattern stops at whole seconds: a
  // time of 10:00:00.900 written as 10:00:00 would otherwise lie before the start and fail the
  // lower bound.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  LibrarySettings scanned;
  scanned.lastScanTime = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
  const Json written = scanned.toJson();
  EXPECT_EQ(written["lastScanTime"], "2020-01-02 03:04:05");
  const auto reread = LibrarySettings::fromJson(written);
  // This group never set lastFetchedTime, yet after a write and a read it holds roughly the
  // current time. The assertion stops the test before the dereferences below if it holds none.
  ASSERT_TRUE(reread.lastFetchedTime);
  EXPECT_GE(*reread.lastFetchedTime, before);
  EXPECT_LE(*reread.lastFetchedTime, QDateTime::currentDateTime());
}

TEST(SettingsGroupReaders, LibraryWriterKeepsTheOldSecretsOut) {
  // Reading and writing are deliberately uneven: a file that still has a password and login record
  // is read in full, but neither value goes back out through toJson.
  const auto library = readGroup<LibrarySettings>(
      R"({"apiType":1,"mainHost":"http://a","username":"u","password":"pw","loginInfo":{"t":"tok"},)"
      R"("lastScanTime":"2024-03-05 07:08:09","lastFetchedTime":"2024-03-05 07:08:09"})");
  EXPECT_EQ(library.password, "pw");
  EXPECT_EQ(library.loginInfo, parsedJson(R"({"t":"tok"})"));
  const Json written = library.toJson();
  // The keys stay in place with a null and an empty object, so the member list of the stored form
  // does not change. The host and user name below show that the rest is still written.
  EXPECT_TRUE(written["password"].is_null());
  EXPECT_EQ(written["loginInfo"], Json::object());
  EXPECT_EQ(written["mainHost"], "http://a");
  EXPECT_EQ(written["username"], "u");
}

TEST(SettingsGroupReaders, CustomApiWriterKeepsItsSecretsOut) {
  const auto customApi = readGroup<CustomApiSettings>(
      R"({"authentication":"Bearer abc","translationAppId":"id","translationAppKey":"key"})");
  EXPECT_EQ(customApi.authentication, "Bearer abc");
  EXPECT_EQ(customApi.translationAppKey, "key");
  // The authentication text and the app key are written as null, while the app id goes out in
  // plain form. Code that needs the first two after a restart cannot get them from this JSON.
  const Json written = customApi.toJson();
  EXPECT_TRUE(written["authentication"].is_null());
  EXPECT_TRUE(written["translationAppKey"].is_null());
  EXPECT_EQ(written["translationAppId"], "id");
}

// Saving through the savers and reading back gives the same group; doubles with a zero fraction
// stay doubles so that the strict readers accept them again.
class SettingsRoundTripTest : public SettingsTest {
 protected:
  // Call the group's saver first: this loads the text stored under Group::key and compares it with
  // the value in memory. If nothing can be loaded, the assertion returns from this helper only,
  // which avoids the dereference and lets the calling test go on with its next group.
  template <typename Group>
  void expectRoundTrip(const Group& saved) {
    const auto back = loadSettingsGroup(QString::fromLatin1(Group::key), &Group::fromJson);
    ASSERT_TRUE(back) << Group::key;
    EXPECT_EQ(*back, saved) << Group::key;
  }
};

TEST_F(SettingsRoundTripTest, EveryGroupReadsBackAsSaved) {
  // The savers take no arguments and work on the process settings, so the values must be assigned
  // through this reference. A copy would leave the savers storing the defaults.
  AppSettings& s = appSettings();
  // The brace lists fill members by position, in the order pinned by the layout test. Two
  // neighbours of one type, like the leading booleans, can swap without a compile error.
  s.transformSettings() = {true, true, AudioQuality::low, AudioQuality::higher, AudioFormat::opus, false,
                         QStringList{"starred_music", "song_list=42"}, AudioQuality::high, 3,
                         AudioQuality::standard, QString("/music")};
  saveTransformSettings();
  expectRoundTrip(s.transformSettings());

  s.playModeSettings() = {true, PlayMode::one, PlayMode::shuffle, PlayMode::all, PlayMode::one,
                        PlayMode::shuffle, PlayMode::one, PlayMode::all};
  savePlayModeSettings();
  expectRoundTrip(s.playModeSettings());

  // The nine values all differ, so a reader that takes one member from another's key cannot pass
  // by luck.
  s.sortTypeSettings() = {SortType::idDesc, SortType::random, SortType::nameDesc, SortType::ratingDesc,
                        SortType::playCountAsc, SortType::publishTimeDesc, SortType::albumDesc,
                        SortType::addTimeAsc, SortType::idAsc};
  saveSortTypeSettings();
  expectRoundTrip(s.sortTypeSettings());

  // The library group sits behind a shared notifier object, so it is built separately and handed
  // over with setValue instead of being assigned in place.
  LibrarySettings library;
  library.apiType = MusicServerType::jellyfin;
  library.serverType = "jellyfin";
  library.mainHost = "http://a";
  library.scanning = true;
  library.songCount = 12;
  // Both times are set on purpose. An unset lastFetchedTime comes back as roughly the current
  // time, and the comparison with the saved group would fail. The password and login record stay
  // at their defaults because the writer drops them.
  library.lastScanTime = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
  library.lastFetchedTime = QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6));
  // The first entry is not ASCII, so the text encoding between QString, JSON and the settings file
  // is exercised as well.
  library.searchHistory = {"周杰伦", "abc"};
  s.librarySettings()->setValue(library);
  saveLibrarySettings();
  expectRoundTrip(s.librarySettings()->value());

  s.playerSettings().desktopLyricOffset = 16.0;
  s.playerSettings().desktopLyricTextSize = 22.5;
  // Zero is a real opacity and must not be taken for a missing value, which would read back as
  // 1.0.
  s.playerSettings().desktopLyricOpacity = 0.0;
  s.playerSettings().volume = 0.35;
  s.playerSettings().desktopLyricDisplayType = DesktopLyricDisplayType::doubleLine;
  // This is 4278255360, again beyond a signed 32-bit integer; narrowing it anywhere on the way
  // would break the comparison.
  s.playerSettings().desktopLyricTextColor = 0xFF00FF00LL;
  s.playerSettings().privacyVersion = 4;
  s.playerSettings().longAudioMinDuration = 30;
  savePlayerSettings();
  expectRoundTrip(s.playerSettings());

  s.gestureSettings() = {true, false, true, true};
  saveGestureSettings();
  expectRoundTrip(s.gestureSettings());

  // The authentication text and app key are left unset here, since the writer would store null for
  // them and the group could not compare equal.
  s.customApiSettings().preferServerApi = false;
  s.customApiSettings().lyricUrl = "http://127.0.0.1/lyric";
  // In memory this is a\,b,c, and JSON has to double its backslash. A lost or extra escape on
  // either side would change how the rule is split later.
  s.customApiSettings().songDetailPathRegex = "a\\,b,c";
  s.customApiSettings().translationType = TranslationType::baidu;
  s.customApiSettings().targetLanguage = TargetLanguage::zhCn;
  saveCustomApiSettings();
  expectRoundTrip(s.customApiSettings());

  // The second member is unset and the third is an empty list, so the pair shows that null and []
  // stay distinct through the store. The fourth member is left to its default.
  s.customContentSettings() = {QString("End {nTitle}"), std::nullopt, QStringList{}};
  saveCustomContentSettings();
  expectRoundTrip(s.customContentSettings());

  s.themeSettings().themeType = ThemeType::systemTheme;
  s.themeSettings().customBackgroundBlur = 8.0;
  s.themeSettings().primaryColor = 0xFF112233LL;
  // An unset colour must come back unset, although a new ThemeSettings object starts with a
  // colour. It is stored as null, which the reader takes as none.
  s.themeSettings().playingLyricColor = std::nullopt;
  s.themeSettings().playingLyricTextSize = 16.0;
  s.themeSettings().albumCoverStyle = AlbumCoverStyle::square;
  s.themeSettings().musicControllerOffset = -4;
  saveThemeSettings();
  expectRoundTrip(s.themeSettings());
  // The stored text is checked as well because the number's spelling matters: 16 has the same
  // value, but the reader would throw on it.
  EXPECT_NE(storedText("theme_settings")->indexOf(R"("playingLyricTextSize":16.0)"), -1);

  s.dataFetchSettings().suggestionListId = "2024-03-05 abcdefghi";
  // The 4 milliseconds survive because this group stores times as numbers, unlike the library
  // group with its date texts.
  s.dataFetchSettings().lastFetchTimeOfSong = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 4));
  // Minus 86400000 milliseconds is 24 * 60 * 60 * 1000 before the epoch, that is 1969-12-31 in
  // UTC, so negative times must be stored and accepted too.
  s.dataFetchSettings().lastFetchTimeOfFavorite = QDateTime::fromMSecsSinceEpoch(-86400000);
  s.dataFetchSettings().fetchIntervalOfArtist = 7;
  saveDataFetchSettings();
  expectRoundTrip(s.dataFetchSettings());

  s.replayGainSettings() = {true, false, 3.0};
  saveReplayGainSettings();
  expectRoundTrip(s.replayGainSettings());
  // Here too the zero fraction must stay in the text, since an integer 3 is refused by the replay
  // gain reader.
  EXPECT_NE(storedText("replay_gain_settings")->indexOf(R"("preAmplification":3.0)"), -1);

  // The default is true, so false shows that the value was stored and read and did not come from a
  // fallback.
  s.displaySettings().autoWakeScreen = false;
  saveDisplaySettings();
  expectRoundTrip(s.displaySettings());

  s.windowFrameSettings() = {1280.0, 720.0};
  saveWindowFrameSettings();
  expectRoundTrip(s.windowFrameSettings());

  s.personalizationSettings() = {false, true, true, HomeSuggestionType::album, true, true, true};
  savePersonalizationSettings();
  expectRoundTrip(s.personalizationSettings());

  s.lyricsSettings().ignoreShortLyrics = true;
  saveLyricsSettings();
  expectRoundTrip(s.lyricsSettings());

  // The default is null, so false also shows that an explicit no is kept apart from a choice never
  // made.
  s.otherSettings().debugMode = false;
  saveOtherSettings();
  expectRoundTrip(s.otherSettings());
}

TEST_F(SettingsRoundTripTest, LibrarySaverTellsTheListenersFirst) {
  int heard = 0;
  // The lambda runs inside the save call, so it can look at the store at that moment. The store is
  // fresh for this test, which means an absent key proves that the write has not happened yet.
  // Swapping the two steps in the saver would make listeners see the new text already stored.
  QObject::connect(appSettings().librarySettings().get(), &LibrarySettingsNotifier::changed, [&] {
    ++heard;
    EXPECT_FALSE(storedText("library_settings")) << "listeners run before the store write";
  });
  saveLibrarySettings();
  // No event loop runs between the save and this check, so a count of 1 means the signal was
  // delivered directly and just once. The key is present by now, so the write did follow.
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(storedText("library_settings"));
}

}  // namespace
}  // namespace lirafon::testing
