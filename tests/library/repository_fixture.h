/*
 * Gives a repository test the surroundings the library code expects: a database, a current server
 * profile, a service for it and a network state. SetUp makes the first profile through useService,
 * which adds it to registry_, installs a factory in ServerManager and reads back the current
 * service. useScripted takes the same path with a service whose answers the test supplies.
 * TearDown points the process-wide state away from the fixture's members before they are
 * destroyed.
 */
#pragma once

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>

#include "core/registry/server_registry.h"
#include "core/storage_folders.h"
#include "library_test_support.h"
#include "servers/audiostation/audio_station_interceptor.h"
#include "servers/http_client.h"
#include "servers/network_type.h"
#include "servers/server_manager.h"
#include "servers/subsonic/subsonic_interceptor.h"
#include "servers/subsonic/subsonic_service.h"
#include "servers/unavailable_kind_service.h"
#include "support/fake_subsonic_server.h"
#include "support/log_capture.h"
#include "support/task_outcome.h"

namespace lirafon {

// A service of any kind whose library operations are scripts; the rest is unavailable.
class ScriptedLibraryService : public UnavailableKindService {
 public:
  using UnavailableKindService::UnavailableKindService;

  // The scripts are called without a check, and an empty std::function throws
  // std::bad_function_call, so a test sets the script of every operation it reaches.
  std::function<PageResult<Song>(const SongQuery&)> onGetSongs;
  std::function<PageResult<Song>(int page, int pageSize)> onGetPlaylistSongs;
  std::function<std::optional<Playlist>(const QString&)> onGetPlaylist;
  std::function<bool(const PlaylistChanges&)> onUpdatePlaylist;
  std::function<std::optional<Artist>(const QString&)> onGetArtist;
  std::function<PageResult<FolderItem>(int page, std::optional<QString> folderId)> onGetFolderItems;

  // Filled before the script runs, so a request whose script throws is still recorded. getPlaylist
  // and getFolderItems keep no record.
  QList<SongQuery> songQueries;
  QList<std::pair<int, int>> playlistPagesAsked;
  QList<PlaylistChanges> playlistUpdates;
  QStringList artistsAsked;

  QCoro::Task<PageResult<Song>> getSongs(SongQuery query) override {
    songQueries << query;
    co_return onGetSongs(query);
  }
  QCoro::Task<PageResult<Song>> getPlaylistSongs(QString, int page, int pageSize, QList<SortOption>) override {
    playlistPagesAsked << std::pair(page, pageSize);
    co_return onGetPlaylistSongs(page, pageSize);
  }
  QCoro::Task<std::optional<Playlist>> getPlaylist(QString id) override { co_return onGetPlaylist(id); }
  QCoro::Task<bool> updatePlaylist(QString, PlaylistChanges changes) override {
    playlistUpdates << changes;
    co_return onUpdatePlaylist(changes);
  }
  QCoro::Task<std::optional<Artist>> getArtist(QString id) override {
    artistsAsked << id;
    co_return onGetArtist(id);
  }
  QCoro::Task<PageResult<FolderItem>> getFolderItems(int page, std::optional<QString> folderId, int) override {
    co_return onGetFolderItems(page, folderId);
  }
};

// Subsonic "song" (or "entry") elements with the ids, titled "Song <id>".
inline QByteArray subsonicSongElements(const QStringList& ids, const QString& element = QStringLiteral("song")) {
  QByteArray xml;
  for (const QString& id : ids) {
    // Both values go in through one arg call, so an id that itself contains %1 is not substituted
    // again. Nothing is escaped: an id must be valid inside an XML attribute. The path puts every
    // song in the folder /music/Artist.
    xml += QStringLiteral("<%1 id=\"%2\" title=\"Song %2\" album=\"Album\" artist=\"Artist\" albumId=\"al-1\" "
                          "artistId=\"ar-1\" duration=\"200\" suffix=\"mp3\" path=\"/music/Artist/%2.mp3\" "
                          "created=\"2024-01-01T00:00:00Z\"/>")
               .arg(element, id)
               .toUtf8();
  }
  return xml;
}

// A library file, a fake Subsonic server whose service is the current one (mirrored unless a
// test sets direct mode), the network up, storage folders in a temp dir and the log captured.
class RepositoryTest : public LibraryTest {
 protected:
  RepositoryTest() : registry_("device-id", "Lirafon", "1.0.0", "Linux", "test-host"), server("alice", "pw") {
    client_.addInterceptor(std::make_shared<SubsonicInterceptor>());
    client_.addInterceptor(std::make_shared<AudioStationInterceptor>());
  }

  void SetUp() override {
    LibraryTest::SetUp();
    // A fatal failure here leaves SetUp and skips the test body, but TearDown still runs.
    ASSERT_TRUE(storage_.isValid());
    setStorageFolders({storage_.filePath("temp"), storage_.filePath("support")});
    setCurrentNetworkType(NetworkType::wifi);
    useService(MusicServerType::subsonic, [this](std::shared_ptr<ServerProfile> profile) {
      return std::make_shared<SubsonicService>(std::move(profile), client_);
    });
  }

  void TearDown() override {
    // The factory captures this fixture and the manager is attached to registry_, so both are
    // replaced while the members still exist.
    ServerManager::instance().setServiceFactory({});
    ServerManager::instance().attachRegistry(emptyRegistry());
    setCurrentNetworkType(NetworkType::none);
    setStorageFolders(StorageFolders::fromPlatform());
    // EXPECT rather than ASSERT, so that the base class's TearDown runs even after a failure.
    EXPECT_TRUE(server.authProblems().isEmpty()) << server.authProblems().join("\n").toStdString();
    LibraryTest::TearDown();
  }

  // Makes a profile of `kind` at `host` (the fake Subsonic server when empty) current with the
  // service `make` builds for it.
  void useService(MusicServerType kind,
                  std::function<std::shared_ptr<MusicService>(std::shared_ptr<ServerProfile>)> make,
                  const QString& host = {}) {
    ServerProfileInit init;
    ServerCredentials credentials;
    credentials.username = "alice";
    credentials.password = "pw";
    init.credentials.push_back(credentials);
    init.hosts = {HostInfo{host.isEmpty() ? server.baseUrl() : host, true}};
    init.serverType = kind;
    // A new id for each call keeps the profiles in registry_ apart: SetUp makes profile-1, a
    // test's first useScripted makes profile-2.
    init.id = QStringLiteral("profile-%1").arg(++profiles_);
    profile = ServerProfile::create(std::move(init));
    registry_.addServer(profile, true);
    // The client the manager offers is ignored, because the services built here use client_, which
    // has the interceptors. `make` is captured by copy since the factory outlives this call.
    ServerManager::instance().setServiceFactory(
        [make](std::shared_ptr<ServerProfile> made, HttpClient&) { return make(std::move(made)); });
    ServerManager::instance().attachRegistry(registry_);
    service = ServerManager::instance().currentService();
  }

  // A scripted service of `kind` made current.
  std::shared_ptr<ScriptedLibraryService> useScripted(MusicServerType kind) {
    useService(kind, [this, kind](std::shared_ptr<ServerProfile> made) {
      return std::make_shared<ScriptedLibraryService>(kind, std::move(made), client_);
    });
    // The cast is unchecked; it holds because the factory just installed builds this type.
    return std::static_pointer_cast<ScriptedLibraryService>(service);
  }

  // Acts on the current profile only. useService replaces that profile, so a test that switches
  // services sets the mode afterwards.
  void setDirectMode(bool on) { profile->directMode = on; }

  // For tests that build a service of their own, as client_ is private.
  HttpClient& client() { return client_; }

  template <typename T>
  T run(QCoro::Task<T> task) {
    return testing::run(std::move(task));
  }

  // No network, or the network back. A server on this machine stays reachable without a network,
  // so while offline the current server's address is one elsewhere.
  void setOnline(bool online) {
    // The hosts are put aside only by the first of several offline calls; a second would otherwise
    // save the address elsewhere as the real one. They return to whichever profile is current, so
    // useService must not come between going offline and coming back.
    if (!online && onlineHosts_.isEmpty()) {
      onlineHosts_ = profile->hosts();
      profile->hosts() = {HostInfo{QStringLiteral("https://music.example.org/"), true}};
    } else if (online && !onlineHosts_.isEmpty()) {
      profile->hosts() = std::exchange(onlineHosts_, {});
    }
    setCurrentNetworkType(online ? NetworkType::wifi : NetworkType::none);
  }

  // A function-local static outlives every fixture, so the manager can stay attached to it between
  // tests.
  static ServerRegistry& emptyRegistry() {
    static ServerRegistry registry("device-id", "Lirafon", "1.0.0", "Linux", "test-host");
    return registry;
  }

  ServerRegistry registry_;
  testing::FakeSubsonicServer server;
  std::shared_ptr<ServerProfile> profile;
  std::shared_ptr<MusicService> service;
  testing::LogCapture log;

 private:
  HttpClient client_;
  QTemporaryDir storage_;
  int profiles_ = 0;
  // Empty while online, which is how setOnline knows whether hosts are put aside.
  QList<HostInfo> onlineHosts_;
};

}  // namespace lirafon
