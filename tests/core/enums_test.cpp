/*
 * Checks how enum values map to integer indices, to text and to label pairs in two languages. A
 * typed suite runs one round trip over a whole list of enums, and the plain tests after it pin
 * concrete indices and strings. Both are needed: swapping two enumerators still round-trips but
 * breaks a pinned number.
 */
#include <gtest/gtest.h>

#include "core/enums.h"

namespace lirafon {
namespace {

template <typename E>
class EnumIndexTest : public ::testing::Test {};

using StoredAndListedEnums =
    ::testing::Types<AudioQuality, AudioFormat, MusicServerType, PlayMode, SortType, DesktopLyricDisplayType,
                     ThemeType, MusicControllerStyle, AlbumCoverStyle, HomeSuggestionType, TranslationType,
                     TargetLanguage, DownloadStatus, MSExceptionType, Sort, ListSortOrder, NowPlayingTab,
                     FeedbackType, PlayerType, RateReason, CoverType, FilterType, AlbumType, PopupMenuType,
                     LoginState, LoadingState, DataSourceType, ConnectingState, PlayerEventType,
                     OperationType, BackgroundTaskType, RouteChangedType>;
TYPED_TEST_SUITE(EnumIndexTest, StoredAndListedEnums);

// enumCount is the exclusive upper bound, so valid indices run from 0 to count - 1, and the
// neighbours on both sides, -1 and count, must throw EnumIndexError.
TYPED_TEST(EnumIndexTest, EveryIndexRoundTripsAndOthersFail) {
  for (int index = 0; index < enumCount<TypeParam>(); ++index) {
    EXPECT_EQ(enumIndex(enumFromIndex<TypeParam>(index)), index);
    EXPECT_FALSE(enumName(enumFromIndex<TypeParam>(index)).isEmpty());
  }
  EXPECT_THROW(enumFromIndex<TypeParam>(-1), EnumIndexError);
  EXPECT_THROW(enumFromIndex<TypeParam>(enumCount<TypeParam>()), EnumIndexError);
}

// The numbers are literals on purpose: an enumerator inserted before Sort::id would move it from
// 11 to 12 and fail here.
TEST(EnumsTest, StoredIndicesKeepTheirValues) {
  EXPECT_EQ(enumFromIndex<AudioQuality>(4), AudioQuality::higher);
  EXPECT_EQ(enumFromIndex<AudioQuality>(5), AudioQuality::unknown);
  EXPECT_EQ(enumFromIndex<DownloadStatus>(2), DownloadStatus::paused);
  EXPECT_EQ(enumFromIndex<MusicServerType>(4), MusicServerType::audioStation);
  EXPECT_EQ(enumFromIndex<MusicServerType>(5), MusicServerType::plex);
  EXPECT_EQ(enumIndex(Sort::id), 11);
  EXPECT_EQ(enumCount<SortType>(), 20);
}

TEST(EnumsTest, TextFormsNameTypeAndValue) {
  // enumText puts the type name before the value, while enumName gives the value alone. The text
  // can differ from the enumerator, as with deleteItem, since delete is a C++ keyword.
  const std::vector<std::pair<QString, QString>> cases{
      {enumText(PlayMode::shuffle), "PlayMode.shuffle"},
      {enumText(AudioQuality::higher), "AudioQuality.higher"},
      {enumText(MusicServerType::audioStation), "MusicServerType.audioStation"},
      {enumName(PopupMenuType::deleteItem), "delete"},
      {enumName(ThemeType::defaultTheme), "defaultTheme"},
  };
  for (const auto& [actual, expected] : cases) {
    EXPECT_EQ(actual, expected);
  }
}

TEST(EnumsTest, LabelsInBothLanguages) {
  EXPECT_EQ(labelOf(ThemeType::systemTheme), (TextPair{"跟随系统", "Follow System"}));
  EXPECT_EQ(labelOf(DesktopLyricDisplayType::singleLineWithTranslation),
            (TextPair{"单行歌词+翻译", "Single Line with Translation"}));
  EXPECT_EQ(labelOf(TranslationType::baidu), (TextPair{"百度翻译", "Baidu Translate"}));
  EXPECT_EQ(labelOf(TargetLanguage::enUs), (TextPair{"英文", "English"}));
  EXPECT_EQ(labelOf(NowPlayingTab::lyrics), (TextPair{"歌词", "Lyrics"}));
  // The count 3 appears in the inPlaylist label but must leave the loved label unchanged.
  EXPECT_EQ(labelOf(RateReason::inPlaylist, 3), (TextPair{"已加入3个歌单", "Added to 3 playlists"}));
  EXPECT_EQ(labelOf(RateReason::loved, 3), (TextPair{"已收藏", "Starred"}));
}

}  // namespace
}  // namespace lirafon
