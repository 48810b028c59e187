#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "core/enums.h"
#include "core/records/plex_section.h"

namespace lirafon {

class ConnectionLinesNotifier;
class LibrarySyncService;
class ServerConnectionMonitor;
class ServerManager;
class ServerProfile;

// What the settings page reads and starts elsewhere.
struct SettingsPageServices {
  ServerManager* servers = nullptr;
  ServerConnectionMonitor* monitor = nullptr;
  std::shared_ptr<LibrarySyncService> sync;
  // The end of the sleep timer's countdown; none while no timer counts.
  std::function<std::optional<QDateTime>()> sleepTimerEnd;
  std::function<void()> cancelSleepTimer;
  std::function<QDateTime()> now;

  // The process's own.
  static SettingsPageServices ofProcess();
};

// The settings page's rows and what their switches and choices do. Every change is made in the
// live settings and saved at once, whole; `changed` after each, and whenever the lines, the
// server's connection, a sync, a host switch or the sleep timer may read differently.
class SettingsPageModel : public QObject {
  Q_OBJECT

 public:
  // The seven cache limits offered, in gigabytes.
  static QList<int> cacheLimitChoices();

  // Follows `lines` (the connection lines notifier) for the library section.
  SettingsPageModel(SettingsPageServices services, ConnectionLinesNotifier* lines, QObject* parent = nullptr);

  bool offlineMode() const;
  // Stores the choice, turns the program's offline mode with it, then checks the connection at
  // once.
  void setOfflineMode(bool on);
  bool cacheWhenPlaying() const;
  void setCacheWhenPlaying(bool on);
  // The limit row shows only while caching while playing is on.
  bool showsCacheLimit() const;
  int cacheLimit() const;
  void setCacheLimit(int gigabytes);

  bool loopMode() const;
  // Also fires SettingsChangedEvent.
  void setLoopMode(bool on);
  bool autoPlayOnStart() const;
  void setAutoPlayOnStart(bool on);
  // "Remaining N minutes", "About to stop", or empty while no timer counts.
  QString sleepTimerText() const;
  bool sleepTimerCounting() const;
  void cancelSleepTimer();
  // Only for the kinds with replay gain: Navidrome, Audio Station and Plex.
  bool showsReplayGain() const;

  // Shown without a current server and for one that is not in direct mode.
  bool showsSyncNow() const;
  // Enabled while no sync runs.
  bool syncNowEnabled() const;
  // A forced full sync, not awaited.
  void syncNow();
  // Off without a current server.
  bool directMode() const;
  // Sets the current server's mode and saves the registry (also without a server); true when
  // the user should now be asked whether to sync (the mode was turned off).
  bool setDirectMode(bool on);
  // The selected Plex section; the row shows only with one.
  std::optional<PlexSection> currentSection() const;
  // The sections of the current profile in stored order; empty without a profile, a list or a
  // selected key.
  QList<PlexSection> sections() const;
  // Selects the section and saves the registry; true when the user should now be asked whether
  // to sync (the server is not in direct mode).
  bool selectSection(const QString& key);
  // "Current server: " and the address in use ("未知" without a server), then after a line
  // break "Data synced at: " and how long ago the songs were fetched, when they were.
  QString logoutDescription() const;

 signals:
  void changed();

 private:
  std::shared_ptr<ServerProfile> currentProfile() const;
  void saveRegistry() const;

  SettingsPageServices services_;
};

}  // namespace lirafon
