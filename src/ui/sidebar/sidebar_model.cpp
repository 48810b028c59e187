#include "ui/sidebar/sidebar_model.h"

#include <QPointer>
#include <QUrl>

#include "app/notifiers/download_count_notifier.h"
#include "app/notifiers/playlists_notifier.h"
#include "app/relative_time.h"
#include "app/routes/route_change_listener_model.h"
#include "app/routes/route_query.h"
#include "core/background_task_event.h"
#include "core/event_bus.h"
#include "core/logger.h"
#include "core/registry/random_salt.h"
#include "core/registry/server_profile.h"
#include "core/settings/app_settings.h"
#include "core/settings/library_settings.h"
#include "core/settings/library_settings_notifier.h"
#include "core/settings/player_settings.h"
#include "core/settings/settings_savers.h"
#include "core/song_list_refresh_event.h"
#include "core/text_pair.h"
#include "library/songs_deleted_event.h"
#include "ui/kit/count_words.h"

namespace lirafon {

namespace {

constexpr int kSyncRunIdLength = 6;

struct SongListEntry {
  int index;
  const char* type;
  TextPair title;
};

// The fixed entries that open the song-list page, with their page titles.
const QList<SongListEntry>& songListEntries() {
  static const QList<SongListEntry> entries = {
      {2, "all_music", {QStringLiteral("全部音乐"), QStringLiteral("Songs")}},
      {5, "folder", {QStringLiteral("根目录"), QStringLiteral("Root folder")}},
      {7, "starred_music", {QStringLiteral("我喜欢的音乐"), QStringLiteral("Favorite Songs")}},
      {8, "local_music", {QStringLiteral("本地音乐"), QStringLiteral("Local")}},
  };
  return entries;
}

struct RouteEntry {
  int index;
  const char* location;
  const char* routeName;
};

// The entries that push a page by its route.
const QList<RouteEntry>& routeEntries() {
  static const QList<RouteEntry> entries = {
      {3, "/albums", "albums"}, {4, "/artists", "artists"}, {9, "/downloads", "downloads"}};
  return entries;
}

// A sync (its song pass) or a server status check that has ended may have changed what the
// status line counts.
bool endsLibraryChange(BackgroundTaskType type) {
  return type == BackgroundTaskType::loadingData || type == BackgroundTaskType::loadingSong ||
         type == BackgroundTaskType::getServerStatus;
}

QString textOfPair(const char* zh, const char* en) {
  return tr2(QString::fromUtf8(zh), QString::fromUtf8(en));
}

}  // namespace

std::optional<QString> downloadBadgeText(qint64 count) {
  if (count < 1) {
    return std::nullopt;
  }
  return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

SidebarModel::SidebarModel(PlaylistsNotifier& playlists, DownloadCountNotifier& downloads,
                           RouteChangeListenerModel& route, Hooks hooks, QObject* parent)
    : QObject(parent), playlists_(playlists), downloads_(downloads), route_(route), hooks_(std::move(hooks)) {
  connect(&playlists_, &PlaylistsNotifier::changed, this, &SidebarModel::changed);
  connect(&downloads_, &DownloadCountNotifier::changed, this, &SidebarModel::changed);
  connect(&route_, &RouteChangeListenerModel::changed, this, &SidebarModel::changed);
  appEventBus().subscribe<BackgroundTaskEvent>(this, [this](const BackgroundTaskEvent& event) {
    if (!event.active && endsLibraryChange(event.type)) {
      countLibrarySongs();
      emit changed();
    }
  });
  appEventBus().subscribe<SongsDeletedEvent>(this, [this](const SongsDeletedEvent&) { countLibrarySongs(); });
  // The song lists are told to read again as a first sync writes its batches: the count beside
  // them follows.
  appEventBus().subscribe<SongListRefreshEvent>(this, [this](const SongListRefreshEvent&) { countLibrarySongs(); });
  countLibrarySongs();
}

void SidebarModel::countLibrarySongs() {
  if (!hooks_.librarySongCount) {
    return;
  }
  [](QPointer<SidebarModel> self, int request) -> QCoro::Task<void> {
    try {
      auto counting = self->hooks_.librarySongCount();
      const qint64 count = co_await counting;
      if (self && request == self->countRequest_) {
        self->librarySongs_ = count;
        emit self->changed();
      }
    } catch (const std::exception& error) {
      logError(QStringLiteral("读取本地歌曲数量失败：") + QString::fromUtf8(error.what()));
    }
  }(this, ++countRequest_);
}

QList<SidebarEntry> SidebarModel::entries() const {
  return {
      {0, textOfPair("推荐", "Suggestion"), false, AppIcon::home},
      {1, textOfPair("音乐库", "Music Library"), true, AppIcon::library},
      {2, textOfPair("歌曲", "Songs"), false, AppIcon::musicNote},
      {3, textOfPair("专辑", "Albums"), false, AppIcon::album},
      {4, textOfPair("歌手", "Artists"), false, AppIcon::artist},
      {5, textOfPair("文件夹", "Folders"), false, AppIcon::folder},
      {6, textOfPair("个人", "Personal"), true, AppIcon::library},
      {7, textOfPair("我喜欢的", "Favorites"), false, AppIcon::favouriteBorder},
      {8, textOfPair("本地音乐", "Local"), false, AppIcon::downloadDone},
      {9, textOfPair("下载管理", "Download Manage"), false, AppIcon::download},
      {kPlaylistIndexBase + 1, playlistGroupLabel(), false, AppIcon::playlist},
  };
}

QString SidebarModel::playlistGroupLabel() const {
  return QLatin1Char(' ') + (appSettings().playerSettings().showAllSongList ? textOfPair("全部歌单", "All Playlists")
                                                                             : textOfPair("我的歌单", "Playlists"));
}

QList<PlaylistEntity> SidebarModel::visiblePlaylists() const {
  if (appSettings().playerSettings().showAllSongList) {
    return playlists_.playlists();
  }
  const std::shared_ptr<ServerProfile> profile = hooks_.currentProfile ? hooks_.currentProfile() : nullptr;
  const ServerCredentials* credentials = profile ? profile->currentCredentials() : nullptr;
  const QString user = credentials ? credentials->username : QString();
  QList<PlaylistEntity> shown;
  for (const PlaylistEntity& playlist : playlists_.playlists()) {
    if (playlist.owner == user) {
      shown.append(playlist);
    }
  }
  return shown;
}

QString SidebarModel::playlistLabel(const PlaylistEntity& playlist) {
  return playlist.name.trimmed().isEmpty() ? textOfPair("未知", "Unknown") : playlist.name;
}

int SidebarModel::currentSidebarIndex() const {
  const std::optional<RouteSettings>& settings = route_.settings();
  if (!settings) {
    return 0;
  }
  if (!settings->name) {
    return kNoSidebarEntry;
  }
  const QString& name = *settings->name;
  if (name == QLatin1String("/")) {
    return 0;
  }
  for (const RouteEntry& entry : routeEntries()) {
    if (name == QLatin1String(entry.routeName)) {
      return entry.index;
    }
  }
  if (name != QLatin1String("songs")) {
    return kNoSidebarEntry;
  }
  const QString type = settings->arguments.value(QStringLiteral("type"));
  for (const SongListEntry& entry : songListEntries()) {
    if (type == QLatin1String(entry.type)) {
      return entry.index;
    }
  }
  if (type == QLatin1String("song_list")) {
    const QString id = settings->arguments.value(QStringLiteral("id"));
    const QList<PlaylistEntity> shown = visiblePlaylists();
    for (qsizetype position = 0; position < shown.size(); ++position) {
      if (shown[position].id == id) {
        return kPlaylistIndexBase + 1 + static_cast<int>(position);
      }
    }
  }
  return kNoSidebarEntry;
}

void SidebarModel::pushSongList(const PageInfo& info) {
  if (hooks_.pushNamed) {
    hooks_.pushNamed(QStringLiteral("songs"), routeQueryOf(info));
  }
}

void SidebarModel::onSidebarEntrySelected(int index) {
  if (index == currentSidebarIndex()) {
    return;
  }
  if (index == 0) {
    if (hooks_.go) {
      hooks_.go(QStringLiteral("/"));
    }
    return;
  }
  for (const SongListEntry& entry : songListEntries()) {
    if (entry.index == index) {
      pushSongList({.type = QString::fromLatin1(entry.type), .pageTitle = textOf(entry.title)});
      return;
    }
  }
  for (const RouteEntry& entry : routeEntries()) {
    if (entry.index == index) {
      if (hooks_.push) {
        hooks_.push(QString::fromLatin1(entry.location));
      }
      return;
    }
  }
  const QList<PlaylistEntity> shown = visiblePlaylists();
  const int position = index - kPlaylistIndexBase - 1;
  if (position < 0 || position >= shown.size()) {
    return;
  }
  const PlaylistEntity& playlist = shown[position];
  PageInfo info{.type = QStringLiteral("song_list"), .pageTitle = playlist.name, .id = playlist.id.value_or(QString())};
  if (serverKind() != MusicServerType::audioStation && playlist.createTime.isValid()) {
    const QDateTime now = hooks_.now ? hooks_.now() : QDateTime::currentDateTime();
    info.pageSubTitle = textOfPair("创建于 ", "Created at: ") + relativeTimeText(playlist.createTime, now);
  }
  pushSongList(info);
}

std::optional<MusicServerType> SidebarModel::serverKind() const {
  const std::shared_ptr<ServerProfile> profile = hooks_.currentProfile ? hooks_.currentProfile() : nullptr;
  return profile ? std::optional(profile->serverType) : std::nullopt;
}

QString SidebarModel::statusLineText() const {
  QString network;
  if (hooks_.offlineMode && hooks_.offlineMode()) {
    network = textOfPair("离线模式", "Offline Mode");
  } else if (hooks_.usingBackupHost && hooks_.usingBackupHost()) {
    network = textOfPair("备用线路", "Backup network");
  } else {
    network = textOfPair("主线路", "Main network");
  }
  return network + QStringLiteral(", ") + libraryPart();
}

QString SidebarModel::libraryPart() const {
  const std::shared_ptr<ServerProfile> profile = hooks_.currentProfile ? hooks_.currentProfile() : nullptr;
  const std::optional<ScanStatus> scan = profile && profile->info ? profile->info->scanStatus : std::nullopt;
  if (scan && scan->scanning) {
    return textOfPair("扫描中", "Scanning");
  }
  // Many servers give no scan status, or one without a count (supysonic without its scanner, for
  // one): "0 songs" beside a full library is wrong, and the library's own count is what the user
  // has.
  const qint64 serverCount = scan ? scan->count : 0;
  return songCountText(serverCount > 0 ? serverCount : librarySongs_.value_or(0));
}

void SidebarModel::openServerStatus() {
  if (hooks_.openServerStatus) {
    hooks_.openServerStatus();
  }
}

std::optional<QString> SidebarModel::downloadBadge() const {
  return downloadBadgeText(downloads_.count());
}

QList<PlaylistMenuItem> SidebarModel::playlistMenuItems() const {
  const std::optional<MusicServerType> kind = serverKind();
  QList<PlaylistMenuItem> items;
  if (kind != MusicServerType::emby) {
    items.append({textOfPair("创建歌单", "Create Playlist"), PlaylistMenuAction::create});
  }
  items.append({textOfPair("导入歌单", "Import Playlist"), PlaylistMenuAction::import});
  if (kind == MusicServerType::subsonic || kind == MusicServerType::navidrome) {
    items.append({appSettings().playerSettings().showAllSongList ? textOfPair("显示个人歌单", "Show Personal Playlists")
                                                                 : textOfPair("显示全部歌单", "Show All Playlists"),
                  PlaylistMenuAction::toggleShowAll});
  }
  items.append({textOfPair("同步歌单数据", "Synchronize playlists data"), PlaylistMenuAction::synchronize});
  return items;
}

void SidebarModel::runPlaylistMenuItem(PlaylistMenuAction action) {
  switch (action) {
    case PlaylistMenuAction::create:
      if (hooks_.createPlaylist) {
        hooks_.createPlaylist();
      }
      break;
    case PlaylistMenuAction::import:
      if (hooks_.importPlaylist) {
        hooks_.importPlaylist();
      }
      break;
    case PlaylistMenuAction::toggleShowAll: {
      // In memory only: the group reaches the store when it is next saved for another reason.
      bool& showAll = appSettings().playerSettings().showAllSongList;
      showAll = !showAll;
      emit changed();
      break;
    }
    case PlaylistMenuAction::synchronize:
      if (hooks_.syncPlaylists) {
        hooks_.syncPlaylists(randomSalt(kSyncRunIdLength));
      }
      break;
  }
}

QStringList SidebarModel::searchHistory() const {
  return appSettings().librarySettings()->value().searchHistory;
}

void SidebarModel::rememberSearchText(const QString& text) {
  QStringList& history = appSettings().librarySettings()->value().searchHistory;
  history.removeAll(text);
  history.prepend(text);
  while (history.size() > kSearchHistoryLimit) {
    history.removeLast();
  }
  saveLibrarySettings();
}

void SidebarModel::search(const QString& text) {
  rememberSearchText(text);
  emit changed();
  if (hooks_.push) {
    hooks_.push(QStringLiteral("/search/") + QString::fromLatin1(QUrl::toPercentEncoding(text)));
  }
}

QString SidebarModel::onSearchTextEdited(const QString& text) {
  if (!text.endsWith(QLatin1Char('\n'))) {
    return text;
  }
  const QString searched = text.chopped(1);
  search(searched);
  return searched;
}

void SidebarModel::onSuggestionPicked(const QString& text) {
  search(text);
}

}  // namespace lirafon
