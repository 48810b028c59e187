#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "app/app_icons.h"
#include "core/song_list_refresh_event.h"
#include "app/notifiers/download_count_notifier.h"
#include "app/notifiers/playlists_notifier.h"
#include "app/routes/route_change_listener_model.h"
#include "app/routes/route_changed_event.h"
#include "app/window/keyboard_focus_policy.h"
#include "core/background_task_event.h"
#include "core/event_bus.h"
#include "library/songs_deleted_event.h"
#include "core/preferences_store.h"
#include "core/registry/server_profile.h"
#include "core/settings/app_settings.h"
#include "core/settings/library_settings.h"
#include "core/settings/library_settings_notifier.h"
#include "core/settings/player_settings.h"
#include "ui/song_actions/dialog_playlist_file_ui.h"
#include "ui/kit/dialog_start_folder.h"
#include "ui/kit/ui_test_support.h"
#include "ui/sidebar/sidebar_delegate.h"
#include "ui/sidebar/sidebar_model.h"
#include "ui/sidebar/sidebar_view.h"

namespace lirafon::testing {
namespace {

PlaylistEntity playlist(const QString& id, const QString& name, const QString& owner, QDateTime created = {}) {
  PlaylistEntity entity;
  entity.id = id;
  entity.name = name;
  entity.owner = owner;
  entity.createTime = created;
  return entity;
}

std::shared_ptr<ServerProfile> profileOf(MusicServerType kind, const QString& user = QStringLiteral("alice")) {
  ServerProfileInit init;
  ServerCredentials credentials;
  credentials.username = user;
  credentials.password = QStringLiteral("pw");
  init.credentials.push_back(credentials);
  init.hosts = {HostInfo{QStringLiteral("http://127.0.0.1:9/"), true}};
  init.serverType = kind;
  return ServerProfile::create(std::move(init));
}

class SidebarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    openPreferencesStore(dir.filePath(QStringLiteral("prefs.ini")));
    appSettings() = AppSettings();
    profile = profileOf(MusicServerType::subsonic);
    now = QDateTime(QDate(2024, 5, 10), QTime(12, 0));
    playlists.setPlaylists({playlist("p1", "Mine", "alice", now.addDays(-3)), playlist("p2", "Theirs", "bob"),
                            playlist("p3", "  ", "alice")});
    hooks.offlineMode = [this] { return offline; };
    hooks.usingBackupHost = [this] { return backup; };
    hooks.currentProfile = [this] { return profile; };
    hooks.push = [this](const QString& location) { steps << "push " + location; };
    hooks.pushNamed = [this](const QString& name, const RouteParameters& query) {
      steps << "push " + name + " " + query.value("type") + " " + query.value("pageTitle") + " " +
                   query.value("id") + " " + query.value("pageSubTitle");
    };
    hooks.go = [this](const QString& location) { steps << "go " + location; };
    hooks.openServerStatus = [this] { steps << "server status"; };
    hooks.createPlaylist = [this] { steps << "create"; };
    hooks.importPlaylist = [this] { steps << "import"; };
    hooks.syncPlaylists = [this](const QString& runId) { steps << "sync " + QString::number(runId.size()); };
    hooks.now = [this] { return now; };
  }
  void TearDown() override { appSettings() = AppSettings(); }

  std::unique_ptr<SidebarModel> model() {
    return std::make_unique<SidebarModel>(playlists, downloads, route, hooks);
  }
  void goTo(const QString& name, RouteParameters query = {}) {
    route.onRouteChanged({RouteChangedType::didPush, RouteSettings{name, "/" + name, std::move(query)}, std::nullopt});
  }

  QTemporaryDir dir;
  PlaylistsNotifier playlists;
  DownloadCountNotifier downloads;
  RouteChangeListenerModel route;
  SidebarModel::Hooks hooks;
  std::shared_ptr<ServerProfile> profile;
  QDateTime now;
  bool offline = false;
  bool backup = false;
  QStringList steps;
};

TEST_F(SidebarTest, EntriesCarryTheirIndicesAndLabelsInBothLanguages) {
  auto sidebar = model();
  QStringList english;
  for (const SidebarEntry& entry : sidebar->entries()) {
    english << QString::number(entry.index) + (entry.header ? "#" : "") + entry.label;
  }
  EXPECT_EQ(english, QStringList({"0Suggestion", "1#Music Library", "2Songs", "3Albums", "4Artists", "5Folders",
                                  "6#Personal", "7Favorites", "8Local", "9Download Manage", "10 Playlists"}));
  const LanguageScope chinese(QLocale::Chinese);
  QStringList labels;
  for (const SidebarEntry& entry : sidebar->entries()) {
    labels << entry.label;
  }
  EXPECT_EQ(labels, QStringList({"推荐", "音乐库", "歌曲", "专辑", "歌手", "文件夹", "个人", "我喜欢的", "本地音乐",
                                 "下载管理", " 我的歌单"}));
}

TEST_F(SidebarTest, OnlyTheUsersOwnPlaylistsUnlessAllAreShown) {
  auto sidebar = model();
  QStringList shown;
  for (const PlaylistEntity& entity : sidebar->visiblePlaylists()) {
    shown << SidebarModel::playlistLabel(entity);
  }
  EXPECT_EQ(shown, QStringList({"Mine", "Unknown"}));
  profile = nullptr;
  playlists.setPlaylists({playlist("p4", "Nobody's", ""), playlist("p2", "Theirs", "bob")});
  ASSERT_EQ(sidebar->visiblePlaylists().size(), 1);
  EXPECT_EQ(sidebar->visiblePlaylists()[0].name, "Nobody's");
  appSettings().playerSettings().showAllSongList = true;
  EXPECT_EQ(sidebar->visiblePlaylists().size(), 2);
}

TEST_F(SidebarTest, TheCurrentRouteHighlightsItsEntry) {
  struct Case {
    std::optional<QString> name;
    RouteParameters query;
    int index;
  };
  const QList<Case> cases = {
      {"/", {}, 0},
      {"albums", {}, 3},
      {"artists", {}, 4},
      {"downloads", {}, 9},
      {"songs", {{"type", "all_music"}}, 2},
      {"songs", {{"type", "folder"}}, 5},
      {"songs", {{"type", "starred_music"}}, 7},
      {"songs", {{"type", "local_music"}}, 8},
      {"songs", {{"type", "song_list"}, {"id", "p3"}}, 11},
      {"songs", {{"type", "song_list"}, {"id", "p2"}}, 1},
      {"songs", {{"type", "album"}}, 1},
      {"settings", {}, 1},
      {std::nullopt, {}, 1},
  };
  auto sidebar = model();
  EXPECT_EQ(sidebar->currentSidebarIndex(), 0) << "before the first step";
  for (const Case& c : cases) {
    route.onRouteChanged({RouteChangedType::didPush, RouteSettings{c.name, "/x", c.query}, std::nullopt});
    EXPECT_EQ(sidebar->currentSidebarIndex(), c.index) << c.name.value_or("unnamed").toStdString();
  }
}

TEST_F(SidebarTest, PickingAnEntryNavigatesThereUnlessItIsHighlighted) {
  auto sidebar = model();
  sidebar->onSidebarEntrySelected(0);
  sidebar->onSidebarEntrySelected(2);
  sidebar->onSidebarEntrySelected(3);
  sidebar->onSidebarEntrySelected(5);
  sidebar->onSidebarEntrySelected(6);
  sidebar->onSidebarEntrySelected(9);
  sidebar->onSidebarEntrySelected(10);
  sidebar->onSidebarEntrySelected(11);
  sidebar->onSidebarEntrySelected(12);
  EXPECT_EQ(steps, QStringList({"push songs all_music Songs  ", "push /albums", "push songs folder Root folder  ",
                                "push /downloads", "push songs song_list Mine p1 Created at: 3 days ago",
                                "push songs song_list    p3 "}));
  steps.clear();
  goTo("albums");
  sidebar->onSidebarEntrySelected(3);
  sidebar->onSidebarEntrySelected(0);
  EXPECT_EQ(steps, QStringList({"go /"}));
}

TEST_F(SidebarTest, AudioStationPlaylistsOpenWithoutACreationLine) {
  profile = profileOf(MusicServerType::audioStation);
  auto sidebar = model();
  sidebar->onSidebarEntrySelected(10);
  EXPECT_EQ(steps, QStringList({"push songs song_list Mine p1 "}));
}

TEST_F(SidebarTest, StatusLineTellsTheNetworkAndTheLibrary) {
  struct Case {
    bool offline;
    bool backup;
    std::optional<ScanStatus> scan;
    QString text;
  };
  const QList<Case> cases = {
      {false, false, std::nullopt, "Main network, 0 songs"},
      {false, true, ScanStatus{.scanning = false, .count = 1234}, "Backup network, 1234 songs"},
      {true, true, ScanStatus{.scanning = false, .count = 87}, "Offline Mode, 87 songs"},
      {false, false, ScanStatus{.scanning = true, .count = 87}, "Main network, Scanning"},
  };
  // Without a count of the library's own.
  auto sidebar = model();
  for (const Case& c : cases) {
    offline = c.offline;
    backup = c.backup;
    profile->info = MusicServerInfo{};
    profile->info->scanStatus = c.scan;
    EXPECT_EQ(sidebar->statusLineText(), c.text);
  }
  const LanguageScope chinese(QLocale::Chinese);
  offline = true;
  profile->info->scanStatus = ScanStatus{.scanning = false, .count = 5};
  EXPECT_EQ(sidebar->statusLineText(), "离线模式, 5 首歌曲");
  profile = nullptr;
  offline = false;
  backup = true;
  EXPECT_EQ(sidebar->statusLineText(), "备用线路, 0 首歌曲");
}

TEST_F(SidebarTest, AServerThatGivesNoSongCountShowsTheLibrarysOwn) {
  qint64 stored = 300;
  int asked = 0;
  hooks.librarySongCount = [&]() -> QCoro::Task<qint64> {
    ++asked;
    co_return stored;
  };
  auto sidebar = model();
  settle();
  struct Case {
    const char* name;
    std::optional<ScanStatus> scan;
    QString text;
  };
  const QList<Case> cases = {
      {"no scan status", std::nullopt, "Main network, 300 songs"},
      {"a scan status without a count", ScanStatus{}, "Main network, 300 songs"},
      {"the server's count", ScanStatus{.scanning = false, .count = 1234}, "Main network, 1234 songs"},
      {"scanning", ScanStatus{.scanning = true, .count = 0}, "Main network, Scanning"},
  };
  for (const Case& c : cases) {
    profile->info = MusicServerInfo{};
    profile->info->scanStatus = c.scan;
    EXPECT_EQ(sidebar->statusLineText(), c.text) << c.name;
  }

  // A sync that has ended, and songs deleted, are counted again.
  profile->info->scanStatus = std::nullopt;
  int changes = 0;
  QObject::connect(sidebar.get(), &SidebarModel::changed, [&changes] { ++changes; });
  stored = 420;
  appEventBus().fire(BackgroundTaskEvent{.type = BackgroundTaskType::loadingData, .active = true});
  settle();
  EXPECT_EQ(sidebar->statusLineText(), "Main network, 300 songs") << "not as the sync starts";
  // A first sync's batches written, as the song lists are told.
  stored = 400;
  appEventBus().fire(SongListRefreshEvent{});
  settle();
  EXPECT_EQ(sidebar->statusLineText(), "Main network, 400 songs");
  stored = 420;
  appEventBus().fire(BackgroundTaskEvent{.type = BackgroundTaskType::loadingData, .active = false});
  settle();
  EXPECT_EQ(sidebar->statusLineText(), "Main network, 420 songs");
  EXPECT_GT(changes, 0) << "the line is drawn again";
  stored = 419;
  appEventBus().fire(SongsDeletedEvent{{"s1"}});
  settle();
  EXPECT_EQ(sidebar->statusLineText(), "Main network, 419 songs");

  // A library that cannot be read keeps the last count and tells the log.
  hooks.librarySongCount = []() -> QCoro::Task<qint64> {
    throw std::runtime_error("no database");
    co_return 0;
  };
  auto unread = model();
  settle();
  EXPECT_EQ(unread->statusLineText(), "Main network, 0 songs");
  EXPECT_EQ(asked, 4);
}

TEST(PlaylistFileDialogTest, StartsInTheMusicFolderAndKeepsTheSuggestedNameInIt) {
  QTemporaryDir home;
  const QString music = home.filePath("Music");
  EXPECT_EQ(dialogStartFolder(music, home.path()), home.path()) << "no music folder yet";
  ASSERT_TRUE(QDir().mkpath(music));
  EXPECT_EQ(dialogStartFolder(music, home.path()), music);
  EXPECT_EQ(dialogStartFolder("", home.path()), home.path()) << "no music folder known";

  struct Case {
    QString name;
    QString file;
  };
  const QList<Case> cases = {
      {"Road Trip.m3u8", "Road Trip.m3u8"},
      {"../../.bashrc.m3u8", ".._.._.bashrc.m3u8"},
      {"AC/DC\\Live.m3u8", "AC_DC_Live.m3u8"},
  };
  for (const Case& c : cases) {
    const QString path = suggestedPlaylistFile(music, c.name);
    EXPECT_EQ(QFileInfo(path).fileName(), c.file) << c.name.toStdString();
    EXPECT_EQ(QFileInfo(path).absolutePath(), music) << c.name.toStdString();
  }
}

TEST_F(SidebarTest, DownloadBadge) {
  EXPECT_EQ(downloadBadgeText(0), std::nullopt);
  EXPECT_EQ(downloadBadgeText(-1), std::nullopt);
  EXPECT_EQ(downloadBadgeText(1), "1");
  EXPECT_EQ(downloadBadgeText(99), "99");
  EXPECT_EQ(downloadBadgeText(100), "99+");
  auto sidebar = model();
  int changes = 0;
  QObject::connect(sidebar.get(), &SidebarModel::changed, [&] { ++changes; });
  downloads.onTaskEvent(BackgroundTaskEvent{.type = BackgroundTaskType::downloadAudio, .active = true, .count = 120});
  EXPECT_EQ(sidebar->downloadBadge(), "99+");
  EXPECT_EQ(changes, 1);
}

TEST_F(SidebarTest, PlaylistMenuFollowsTheServerKind) {
  auto labels = [](const QList<PlaylistMenuItem>& items) {
    QStringList shown;
    for (const PlaylistMenuItem& item : items) {
      shown << item.label;
    }
    return shown;
  };
  auto sidebar = model();
  EXPECT_EQ(labels(sidebar->playlistMenuItems()),
            QStringList({"Create Playlist", "Import Playlist", "Show All Playlists", "Synchronize playlists data"}));
  profile = profileOf(MusicServerType::emby);
  EXPECT_EQ(labels(sidebar->playlistMenuItems()), QStringList({"Import Playlist", "Synchronize playlists data"}));
  for (const MusicServerType kind : {MusicServerType::jellyfin, MusicServerType::audioStation, MusicServerType::plex}) {
    profile = profileOf(kind);
    EXPECT_EQ(labels(sidebar->playlistMenuItems()),
              QStringList({"Create Playlist", "Import Playlist", "Synchronize playlists data"}));
  }
  for (const PlaylistMenuAction action : {PlaylistMenuAction::create, PlaylistMenuAction::import, PlaylistMenuAction::synchronize}) {
    sidebar->runPlaylistMenuItem(action);
  }
  EXPECT_EQ(steps, QStringList({"create", "import", "sync 6"}));
}

TEST_F(SidebarTest, ShowingAllPlaylistsChangesTheGroupWithoutStoringTheSettings) {
  auto sidebar = model();
  int changes = 0;
  QObject::connect(sidebar.get(), &SidebarModel::changed, [&] { ++changes; });
  sidebar->runPlaylistMenuItem(PlaylistMenuAction::toggleShowAll);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(sidebar->playlistGroupLabel(), " All Playlists");
  EXPECT_EQ(sidebar->visiblePlaylists().size(), 3);
  EXPECT_EQ(sidebar->playlistMenuItems()[2].label, "Show Personal Playlists");
  EXPECT_FALSE(preferencesStore().text("player_settings").has_value());
}

TEST_F(SidebarTest, SearchHistoryKeepsTenDistinctTextsMostRecentFirst) {
  auto sidebar = model();
  for (int i = 1; i <= 11; ++i) {
    sidebar->rememberSearchText("q" + QString::number(i));
  }
  sidebar->rememberSearchText("q5");
  const QStringList expected = {"q5", "q11", "q10", "q9", "q8", "q7", "q6", "q4", "q3", "q2"};
  EXPECT_EQ(sidebar->searchHistory(), expected);
  EXPECT_TRUE(preferencesStore().text("library_settings").has_value());
}

TEST_F(SidebarTest, EnterOrASuggestionSearchesAndRemembersTheText) {
  auto sidebar = model();
  EXPECT_EQ(sidebar->onSearchTextEdited("jaz"), "jaz");
  EXPECT_TRUE(steps.isEmpty());
  EXPECT_EQ(sidebar->onSearchTextEdited("jazz\n"), "jazz");
  sidebar->onSuggestionPicked("blue note");
  EXPECT_EQ(steps, QStringList({"push /search/jazz", "push /search/blue%20note"}));
  EXPECT_EQ(sidebar->searchHistory(), QStringList({"blue note", "jazz"}));
}

// The info icon drawn where the row shows it: the drawn pixels against the icon alone on the
// row's background.
bool showsInfoIcon(const QImage& drawn, const QRectF& box, const QRect& row) {
  const QRect area = box.toAlignedRect();
  QImage alone(area.size(), QImage::Format_ARGB32);
  alone.fill(drawn.pixel(row.left() + 2, row.top() + 2));
  QPainter painter(&alone);
  painter.setRenderHint(QPainter::Antialiasing);
  paintIcon(painter, box.translated(-area.topLeft()), AppIcon::info, Qt::gray);
  painter.end();
  int differing = 0;
  for (int y = 0; y < area.height(); ++y) {
    for (int x = 0; x < area.width(); ++x) {
      const QColor want = alone.pixelColor(x, y);
      const QColor got = drawn.pixelColor(area.left() + x, area.top() + y);
      differing += std::abs(want.lightness() - got.lightness()) > 40;
    }
  }
  return differing <= area.width() * area.height() / 20;
}

TEST_F(SidebarTest, TheLibraryHeaderKeepsItsWholeLabelBesideTheStatusLineAndItsIcon) {
  profile->info = MusicServerInfo{};
  for (const QLocale::Language language : {QLocale::English, QLocale::Chinese}) {
    const LanguageScope scope(language);
    for (const qint64 songs : {0, 300, 123456}) {
      backup = songs > 1000;
      profile->info->scanStatus = ScanStatus{.scanning = false, .count = songs};
      SidebarView view(model().release(), nullptr);
      for (const int width : {SidebarView::kMinimumWidth, 256, SidebarView::kMaximumWidth}) {
        view.resize(width, 600);
        view.show();
        QApplication::processEvents();
        const QModelIndex header = view.list()->model()->index(view.rowOf(kNoSidebarEntry), 0);
        const QRect row = view.list()->visualRect(header);
        QFont font = view.list()->font();
        font.setPixelSize(12);
        const int labelEnd = row.left() + 12 + QFontMetrics(font).horizontalAdvance(header.data().toString());
        const QRect status = SidebarDelegate::statusRect(header, row, view.list()->font());
        const std::string what = header.data(SidebarDelegate::statusRole).toString().toStdString() + " at " +
                                 std::to_string(width);
        EXPECT_GT(status.left(), labelEnd) << what;
        EXPECT_LE(status.right(), row.right()) << what;
        EXPECT_EQ(header.data(Qt::ToolTipRole), header.data(SidebarDelegate::statusRole)) << "the whole line";
        const QImage drawn = view.list()->viewport()->grab().toImage();
        EXPECT_TRUE(showsInfoIcon(drawn, SidebarDelegate::statusIconRect(status), row)) << what;
      }
    }
  }
}

TEST_F(SidebarTest, ViewHighlightsTheRouteAndNavigatesOnAClick) {
  SidebarView view(model().release(), nullptr);
  view.resize(240, 600);
  view.show();
  EXPECT_EQ(view.highlightedEntry(), 0);
  view.clickRow(view.rowOf(4));
  EXPECT_EQ(steps, QStringList({"push /artists"}));
  goTo("artists");
  EXPECT_EQ(view.highlightedEntry(), 4);
  goTo("songs", {{"type", "song_list"}, {"id", "p2"}});
  EXPECT_EQ(view.highlightedEntry(), 1) << "another user's playlist highlights nothing";
  steps.clear();
  view.searchField()->setText("rain");
  emit view.searchField()->returnPressed();
  EXPECT_EQ(steps, QStringList({"push /search/rain"}));
  EXPECT_EQ(view.searchField()->text(), "rain");
}

// The row's mark of the keyboard, drawn at its left edge, beside (not under) its highlight.
bool marksTheKeyboardAt(QListView& list, const QModelIndex& row) {
  const QImage drawn = list.viewport()->grab().toImage();
  const QRect box = list.visualRect(row);
  const int y = box.center().y();
  return drawn.pixelColor(box.left() + 3, y) != drawn.pixelColor(box.left() + 1, y);
}

// Under the window's keyboard rules, a click on an entry gives the list the focus without the
// mark of the keyboard's place: the keys bring it, to the list or along it.
TEST_F(SidebarTest, TheKeyboardsMarkShowsForTheKeysNotForAClick) {
  QWidget window;
  auto* view = new SidebarView(model().release(), nullptr, &window);
  // Installed inside the window, as the main window's shell does.
  new KeyboardFocusPolicy(*view);
  view->resize(240, 600);
  window.resize(240, 600);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QListView* list = view->list();
  const QModelIndex artists = list->model()->index(view->rowOf(4), 0);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(artists).center());
  ASSERT_TRUE(list->hasFocus());
  ASSERT_EQ(list->currentIndex(), artists);
  EXPECT_FALSE(marksTheKeyboardAt(*list, artists));

  QTest::keyClick(list, Qt::Key_Down);
  ASSERT_NE(list->currentIndex(), artists);
  EXPECT_TRUE(marksTheKeyboardAt(*list, list->currentIndex()));
  view->searchField()->setFocus(Qt::MouseFocusReason);
  list->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(marksTheKeyboardAt(*list, list->currentIndex()));
}

}  // namespace
}  // namespace lirafon::testing
