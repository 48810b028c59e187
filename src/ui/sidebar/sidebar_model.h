#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "app/app_icons.h"
#include "app/routes/route_match.h"
#include "core/enums.h"
#include "core/records/page_info.h"
#include "core/records/playlist_entity.h"

namespace lirafon {

class DownloadCountNotifier;
class PlaylistsNotifier;
class RouteChangeListenerModel;
class ServerProfile;

// The sidebar's fixed entries end at this index; the playlist shown at position p has the index
// kPlaylistIndexBase + 1 + p.
inline constexpr int kPlaylistIndexBase = 9;
// The index that highlights nothing: the "Music Library" header.
inline constexpr int kNoSidebarEntry = 1;
inline constexpr int kSearchHistoryLimit = 10;

// None below 1, "99+" above 99, else the count.
std::optional<QString> downloadBadgeText(qint64 count);

struct SidebarEntry {
  int index = 0;
  QString label;
  // Section headers have no destination and are drawn in grey.
  bool header = false;
  AppIcon icon = AppIcon::home;
};

enum class PlaylistMenuAction { create, import, toggleShowAll, synchronize };

struct PlaylistMenuItem {
  QString label;
  PlaylistMenuAction action;
};

// The sidebar's state: its entries and the playlists it shows, the entry the current route
// highlights, where a picked entry leads, the status line of the library header, the playlist
// menu, the download badge and the search history. `changed` whenever one of them may read
// differently: after route steps and changes of the playlists, the download count and the
// connection state, and when a sync or a server status check has ended (the library's own song
// count is read again then, and after songs were deleted).
class SidebarModel : public QObject {
  Q_OBJECT

 public:
  // What the sidebar reads and starts elsewhere; a hook that is not set does nothing or reads
  // as off.
  struct Hooks {
    std::function<bool()> offlineMode;
    std::function<bool()> usingBackupHost;
    std::function<std::shared_ptr<ServerProfile>()> currentProfile;
    std::function<void(const QString& location)> push;
    std::function<void(const QString& name, const RouteParameters& query)> pushNamed;
    // Replaces the page stack by the location's page.
    std::function<void(const QString& location)> go;
    std::function<void()> openServerStatus;
    std::function<void()> createPlaylist;
    std::function<void()> importPlaylist;
    // With a fresh run id.
    std::function<void(const QString& runId)> syncPlaylists;
    std::function<QDateTime()> now;
    // The number of songs in the library's own table.
    std::function<QCoro::Task<qint64>()> librarySongCount;
  };

  SidebarModel(PlaylistsNotifier& playlists, DownloadCountNotifier& downloads, RouteChangeListenerModel& route,
               Hooks hooks, QObject* parent = nullptr);

  // The fixed entries 0 to 9 and the playlist group's label (index 10).
  QList<SidebarEntry> entries() const;
  QString playlistGroupLabel() const;
  QList<PlaylistEntity> visiblePlaylists() const;
  // The playlist's name, "Unknown" when blank.
  static QString playlistLabel(const PlaylistEntity& playlist);

  int currentSidebarIndex() const;
  void onSidebarEntrySelected(int index);

  QString statusLineText() const;
  void openServerStatus();
  std::optional<QString> downloadBadge() const;

  QList<PlaylistMenuItem> playlistMenuItems() const;
  void runPlaylistMenuItem(PlaylistMenuAction action);

  // Most recent first.
  QStringList searchHistory() const;
  void rememberSearchText(const QString& text);
  // The search box's text after an edit: a text that ends with a line break (Enter) is searched
  // without it, and the box should show what this returns.
  QString onSearchTextEdited(const QString& text);
  void onSuggestionPicked(const QString& text);

 signals:
  void changed();

 private:
  std::optional<MusicServerType> serverKind() const;
  void countLibrarySongs();
  QString libraryPart() const;
  void search(const QString& text);
  void pushSongList(const PageInfo& info);

  PlaylistsNotifier& playlists_;
  DownloadCountNotifier& downloads_;
  RouteChangeListenerModel& route_;
  Hooks hooks_;
  std::optional<qint64> librarySongs_;
  // The latest count asked for wins over answers that come after it.
  int countRequest_ = 0;
};

}  // namespace lirafon
