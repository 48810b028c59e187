/*
 * Keeps a list of random songs stable by marking them in the database with a list id.
 * ensureDailySuggestSeed only renews the id in the settings; the caller passes an id to
 * dailyRecommendation, which reads the songs marked with it and has markNewList draw new ones when
 * too few are found. A fresh id has no marked songs yet, so it leads to a new draw by itself.
 */
#include "library/daily_recommendation.h"

#include "core/registry/random_salt.h"
#include "core/settings/app_settings.h"
#include "core/settings/data_fetch_settings.h"
#include "core/settings/settings_savers.h"
#include "core/text_format.h"
#include "library/song_repository.h"
#include "library/song_store.h"

namespace lirafon {

namespace {

constexpr int kListIdSaltLength = 9;

QCoro::Task<void> markNewList(std::shared_ptr<MusicService> service, int longAudioLimit, int size, QString listId) {
  // The old marks go first, so that songs of the previous list do not stay marked beside the new
  // ones.
  auto clearing = clearRecommendDates();
  co_await clearing;
  SongsOptions drawing;
  drawing.sortTypes = {SortType::random};
  drawing.filters = {ListFilter{FilterType::maxDuration, longAudioLimit}};
  auto reading = songs(service, size, drawing);
  const PageResult<SongEntity> drawn = co_await reading;
  auto attaching = attachLocalSongStates(drawn.items);
  const QList<SongEntity> withStates = co_await attaching;
  // The drawn songs' rows and folders are stored already (read from the database, or stored by
  // `songs` as the server gave them): only their marks are new.
  QList<LocalSong> marks;
  for (const SongEntity& song : withStates) {
    // A song without a local state has nothing to carry the mark and is left out, which can leave
    // the list short.
    if (song.localSong) {
      marks << *song.localSong;
      marks.last().recommendDate = listId;
    }
  }
  auto storing = saveLocalSongStates(marks);
  co_await storing;
}

}  // namespace

void ensureDailySuggestSeed(bool force, const QDateTime& now) {
  const QString today = formatDate(now, QStringLiteral("yyyy-MM-dd"));
  DataFetchSettings& settings = appSettings().dataFetchSettings();
  // The id begins with its day, so a prefix check is enough. A forced renewal on the same day
  // differs only in the random part.
  if (force || !settings.suggestionListId.startsWith(today)) {
    settings.suggestionListId = today + QLatin1Char(' ') + randomSalt(kListIdSaltLength);
    saveDataFetchSettings();
  }
}

QCoro::Task<PageResult<SongEntity>> dailyRecommendation(std::shared_ptr<MusicService> service, SortType sortType,
                                                        int longAudioLimit, int size, QString listId,
                                                        DailyRecommendationOptions options) {
  auto reading = recommendedSongs(listId, sortType);
  QList<SongEntity> list = co_await reading;
  if (list.size() < size || options.refresh) {
    auto marking = markNewList(service, longAudioLimit, size, listId);
    co_await marking;
    // Read again instead of using the drawn page, so the songs come in the requested order.
    auto rereading = recommendedSongs(listId, sortType);
    list = co_await rereading;
  }
  // Checked before the filters, so a complete list that they shorten is still returned.
  if (list.size() < size) {
    list.clear();
  }
  list = filterSongs(*service, options.filters, list);
  // Taken before the list is moved into the result.
  const int count = static_cast<int>(list.size());
  co_return PageResult<SongEntity>{std::move(list), count, 1, size};
}

}  // namespace lirafon
