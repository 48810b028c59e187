#include "library/home_data_notifier.h"

#include <chrono>
#include <exception>

#include "core/background_task_event.h"
#include "core/event_bus.h"
#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/data_fetch_settings.h"
#include "core/settings/personalization_settings.h"
#include "core/settings/player_settings.h"
#include "core/settings/sort_type_settings.h"
#include "core/suggestions_refreshed_event.h"
#include "core/text_format.h"
#include "library/album_artist_repository.h"
#include "library/daily_recommendation.h"
#include "library/server_read.h"
#include "library/song_repository.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

constexpr int kSectionSize = 20;

// Counts one load as running for as long as it lives, and tells the notifier when it ends, so
// that a failed load cannot keep the home sections from loading again. A load of a round that a
// logout ended counts no more.
class RunningHomeLoad {
 public:
  explicit RunningHomeLoad(QPointer<HomeDataNotifier> notifier)
      : notifier_(std::move(notifier)), round_(notifier_ ? notifier_->round() : 0) {
    if (notifier_) {
      ++notifier_->homeBusyCount;
    }
  }
  ~RunningHomeLoad() {
    if (current()) {
      --notifier_->homeBusyCount;
      emit notifier_->changed();
    }
  }
  RunningHomeLoad(const RunningHomeLoad&) = delete;
  RunningHomeLoad& operator=(const RunningHomeLoad&) = delete;

  bool current() const { return notifier_ && notifier_->round() == round_; }

 private:
  QPointer<HomeDataNotifier> notifier_;
  int round_;
};

template <typename T>
using HomeRead = std::function<QCoro::Task<T>(std::shared_ptr<MusicService>)>;
template <typename T>
using HomeStore = std::function<void(HomeDataNotifier&, T)>;

// One home load: reads with the current server and stores the result in the notifier, which
// still exists; a failure is logged as `name` + " error: " + the error.
template <typename T>
QCoro::Task<void> runHomeLoad(QPointer<HomeDataNotifier> notifier, QString name, HomeRead<T> read,
                              HomeStore<T> store) {
  const RunningHomeLoad running(notifier);
  try {
    const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
    if (!service) {
      co_return;
    }
    auto reading = read(service);
    T result = co_await reading;
    if (running.current()) {
      store(*notifier, std::move(result));
    }
  } catch (const std::exception& error) {
    logReadError(name, error);
  }
}

// Wall-clock milliseconds taken from microseconds, as the load times are logged.
qint64 wallClockMs() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() / 1000;
}

QCoro::Task<void> playedSection(QPointer<HomeDataNotifier> notifier, QString name, SortType order,
                                QList<SongEntity> HomeDataNotifier::*songList,
                                QList<AlbumEntity> HomeDataNotifier::*albumList) {
  if (appSettings().personalizationSettings().homeSuggestionType == HomeSuggestionType::song) {
    return runHomeLoad<PageResult<SongEntity>>(
        notifier, name,
        [order](std::shared_ptr<MusicService> service) {
          return songs(service, kSectionSize, {.sortTypes = {order}});
        },
        [songList](HomeDataNotifier& n, PageResult<SongEntity> page) { n.*songList = page.items; });
  }
  return runHomeLoad<PageResult<AlbumEntity>>(
      notifier, name,
      [order](std::shared_ptr<MusicService> service) {
        return albumsExt(service, {.sortTypes = {order}, .pageSize = kSectionSize});
      },
      [albumList](HomeDataNotifier& n, PageResult<AlbumEntity> page) { n.*albumList = page.items; });
}

}  // namespace

HomeDataNotifier::HomeDataNotifier(QObject* parent) : QObject(parent) {
  appEventBus().subscribe<BackgroundTaskEvent>(this, [this](const BackgroundTaskEvent& event) {
    if (event.type == BackgroundTaskType::loadingData && !event.active) {
      loadHomeSections(this);
    }
  });
  appEventBus().subscribe<SuggestionsRefreshedEvent>(this, [this](const SuggestionsRefreshedEvent&) {
    loadDailyRecommendation(this);
  });
}

void HomeDataNotifier::clear() {
  ++round_;
  homeBusyCount = 0;
  todayText.clear();
  suggestions.clear();
  recentlyPlayedSongs.clear();
  oftenPlayedSongs.clear();
  recentlyAddedAlbums.clear();
  recentlyPlayedAlbums.clear();
  oftenPlayedAlbums.clear();
  randomAlbums.clear();
  emit changed();
}

QCoro::Task<void> loadDailyRecommendation(QPointer<HomeDataNotifier> notifier) {
  const qint64 start = wallClockMs();
  return runHomeLoad<PageResult<SongEntity>>(
      notifier, QStringLiteral("loadDailyRecommendation"),
      [notifier](std::shared_ptr<MusicService> service) {
        const QDateTime now = notifier ? notifier->now() : QDateTime::currentDateTime();
        ensureDailySuggestSeed(false, now);
        if (notifier) {
          notifier->todayText = formatDate(now, QStringLiteral("yyyy-MM-dd"));
        }
        const int longAudioLimit = appSettings().playerSettings().longAudioMinDuration * 60;
        return dailyRecommendation(service, appSettings().sortTypeSettings().suggestSongSortType, longAudioLimit,
                                   appSettings().dataFetchSettings().suggestionSize,
                                   appSettings().dataFetchSettings().suggestionListId);
      },
      [start](HomeDataNotifier& n, PageResult<SongEntity> page) {
        n.suggestions = page.items;
        logDebug(QStringLiteral("每日推荐加载完成，耗时：%1ms").arg(wallClockMs() - start));
      });
}

QCoro::Task<void> loadRecentlyAdded(QPointer<HomeDataNotifier> notifier) {
  return runHomeLoad<PageResult<AlbumEntity>>(
      notifier, QStringLiteral("loadRecentlyAdded"),
      [](std::shared_ptr<MusicService> service) { return albumsExt(service); },
      [](HomeDataNotifier& n, PageResult<AlbumEntity> page) { n.recentlyAddedAlbums = page.items; });
}

QCoro::Task<void> loadRecentlyPlayed(QPointer<HomeDataNotifier> notifier) {
  return playedSection(notifier, QStringLiteral("loadRecentlyPlayed"), SortType::playTimeDesc,
                       &HomeDataNotifier::recentlyPlayedSongs, &HomeDataNotifier::recentlyPlayedAlbums);
}

QCoro::Task<void> loadOftenPlayed(QPointer<HomeDataNotifier> notifier) {
  return playedSection(notifier, QStringLiteral("loadOftenPlayed"), SortType::playCountDesc,
                       &HomeDataNotifier::oftenPlayedSongs, &HomeDataNotifier::oftenPlayedAlbums);
}

QCoro::Task<void> loadRandomAlbums(QPointer<HomeDataNotifier> notifier) {
  const qint64 start = wallClockMs();
  return runHomeLoad<PageResult<AlbumEntity>>(
      notifier, QStringLiteral("loadRandomAlbums"),
      [](std::shared_ptr<MusicService> service) { return albumsExt(service, {.sortTypes = {SortType::random}}); },
      [start](HomeDataNotifier& n, PageResult<AlbumEntity> page) {
        n.randomAlbums = page.items;
        logDebug(QStringLiteral("随机专辑加载完成，耗时：%1ms").arg(wallClockMs() - start));
      });
}

void loadHomeSections(HomeDataNotifier* notifier) {
  if (!ServerManager::instance().currentService() || notifier->homeBusyCount >= 1) {
    return;
  }
  const QPointer<HomeDataNotifier> guarded(notifier);
  loadDailyRecommendation(guarded);
  loadRecentlyAdded(guarded);
  loadRecentlyPlayed(guarded);
  loadOftenPlayed(guarded);
  loadRandomAlbums(guarded);
}

void refreshHomeSectionsClosure(HomeDataNotifier* notifier) {
  ensureDailySuggestSeed(true, notifier->now());
  loadHomeSections(notifier);
}

}  // namespace lirafon
