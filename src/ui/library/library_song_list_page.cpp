#include "ui/library/library_song_list_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/app_icons.h"
#include "core/text_pair.h"
#include "app/routes/route_pages.h"
#include "app/routes/route_query.h"
#include "app/window/controller_playback.h"
#include "core/logger.h"
#include "servers/music_service.h"
#include "servers/server_manager.h"
#include "ui/common/busy_spinner.h"
#include "ui/common/cover_view.h"
#include "ui/common/no_data_view.h"
#include "ui/common/page_scaffold.h"
#include "ui/common/selection_toolbar.h"
#include "ui/common/toasts.h"
#include "ui/library/delete_songs_dialog.h"
#include "ui/library/song_actions.h"
#include "ui/library/song_list_header.h"
#include "ui/library/song_list_model.h"
#include "ui/library/song_list_page_model.h"
#include "ui/library/song_list_playback.h"
#include "ui/library/song_list_view.h"
#include "ui/library/song_selection_actions.h"

namespace lirafon {

namespace {

constexpr int kCoverSize = 120;

QLabel* plainLabel(int pixelSize, bool bold) {
  auto* label = new QLabel();
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  label->setFont(font);
  return label;
}

// The album of the first loaded song that has a size: the page's cover.
std::optional<CoverSource> coverOf(const QList<LibraryItem>& rows) {
  for (const LibraryItem& item : rows) {
    const auto* song = std::get_if<SongEntity>(&item);
    if (song == nullptr || song->size <= 0) {
      continue;
    }
    const QStringList artists = song->albumArtists.isEmpty() ? song->artists : song->albumArtists;
    return CoverSource{CoverType::album, song->albumId, song->coverArtId.value_or(QString()), song->album,
                       artists.join(QLatin1Char('/'))};
  }
  return std::nullopt;
}

int songRowCount(const QList<LibraryItem>& rows) {
  return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const LibraryItem& item) {
    return std::holds_alternative<SongEntity>(item);
  }));
}

QToolButton* toolbarAction(AppIcon icon, const QString& tip, std::function<void()> action) {
  auto* button = new QToolButton();
  button->setAutoRaise(true);
  button->setIcon(appIcon(icon));
  button->setIconSize({26, 26});
  button->setToolTip(tip);
  QObject::connect(button, &QToolButton::clicked, button, std::move(action));
  return button;
}

}  // namespace

LibrarySongListPage::LibrarySongListPage(QString key, PageInfo pageInfo, SongListPlayback* playback,
                                         SongSourcePageLoad load, QWidget* parent)
    : QWidget(parent),
      key_(std::move(key)),
      playback_(playback != nullptr ? playback : &songListPlayback()),
      model_(std::make_unique<SongListPageModel>(std::move(pageInfo), std::move(load))) {
  rows_ = new SongListModel(&model_->controller(), playback_, this);
  auto* content = new QWidget();
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  header_ = buildHeader();
  listHeader_ = new SongListHeader();
  list_ = new SongListView(rows_, playback_);
  auto* emptyPage = new QWidget();
  auto* emptyColumn = new QVBoxLayout(emptyPage);
  auto* spinner = new BusySpinner(24);
  emptyColumn->addWidget(spinner, 0, Qt::AlignHCenter | Qt::AlignTop);
  emptyColumn->addWidget(new NoDataView(), 1);
  emptyView_ = emptyPage;
  body_ = new QStackedWidget();
  body_->addWidget(list_);
  body_->addWidget(emptyView_);
  column_->addWidget(header_);
  column_->addWidget(listHeader_);
  column_->addWidget(body_, 1);
  auto* scaffold = new DesktopPageScaffold(std::nullopt, {}, content);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scaffold);

  SongListController& controller = model_->controller();
  connect(listHeader_, &SongListHeader::playAll, this, &LibrarySongListPage::playAll);
  connect(listHeader_, &SongListHeader::playModeChange, this,
          [this](bool toShuffle) { model_->setPlayMode(toShuffle ? PlayMode::shuffle : PlayMode::all); });
  connect(listHeader_, &SongListHeader::toggleSelection, this, [this] {
    SongListController& list = model_->controller();
    list.toggleSelectionMode(list.selectionMode() ? nullptr : buildSelectionToolbar());
  });
  connect(listHeader_, &SongListHeader::selectAll, &controller, &SongListController::toggleSelectAll);
  connect(list_, &SongListView::removeFromPlaylistChosen, this, [this](const QString& id) {
    removeSongsFromPlaylist(model_->pageInfo().id, {id});
  });
  connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int offset) { model_->setScrollOffset(offset); });
  connect(model_.get(), &SongListPageModel::changed, this, &LibrarySongListPage::redraw);
  connect(playback_, &SongListPlayback::changed, this, &LibrarySongListPage::redraw);
  redraw();
}

LibrarySongListPage::~LibrarySongListPage() {
  delete selectionToolbar_;
}

QWidget* LibrarySongListPage::buildHeader() {
  auto* header = new QWidget();
  header->setFixedHeight(SongListPageModel::kHeaderHeight);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(16);
  cover_ = new CoverView(CoverSource{}, {.width = kCoverSize, .cornerRadius = 8});
  cover_->setFixedSize(kCoverSize, kCoverSize);
  row->addWidget(cover_, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout();
  title_ = plainLabel(20, true);
  title_->setMaximumHeight(title_->fontMetrics().lineSpacing() * 2 + 4);
  subtitle_ = plainLabel(13, false);
  subtitle_->setStyleSheet(QStringLiteral("color: grey;"));
  subtitle_->setMaximumHeight(subtitle_->fontMetrics().lineSpacing() * 4 + 4);
  texts->addWidget(title_);
  texts->addWidget(subtitle_);
  texts->addStretch(1);
  row->addLayout(texts, 1);
  return header;
}

QString LibrarySongListPage::toolbarTitle() const {
  if (model_->headerCollapsed()) {
    return model_->pageInfo().pageTitle;
  }
  return model_->pageInfo().type == QLatin1String("folder") ? tr2("文件夹", "Folders") : tr2("歌单", "Playlist");
}

void LibrarySongListPage::rebuildToolbar() {
  const QString title = toolbarTitle();
  if (toolbar_ != nullptr && title == shownTitle_) {
    return;
  }
  shownTitle_ = title;
  auto* fresh = new PageToolbar(title, {{.label = tr2("更多", "More"), .icon = AppIcon::more,
                                         .onPressed = [this] { openMoreMenu(); }}},
                                false, this);
  if (toolbar_ != nullptr) {
    delete column_->replaceWidget(toolbar_, fresh);
    toolbar_->deleteLater();
  } else {
    column_->insertWidget(0, fresh);
  }
  toolbar_ = fresh;
}

bool LibrarySongListPage::coverChanged() {
  const std::optional<CoverSource> source = coverOf(model_->controller().loader().rows());
  const QString albumId = source ? source->id : QString();
  if (albumId == coverAlbumId_ && !albumId.isEmpty()) {
    return false;
  }
  coverAlbumId_ = albumId;
  cover_->setSource(source.value_or(CoverSource{}));
  return true;
}

void LibrarySongListPage::redraw() {
  rebuildToolbar();
  const PageInfo& info = model_->pageInfo();
  title_->setText(info.pageTitle);
  subtitle_->setText(info.pageSubTitle);
  header_->setVisible(!model_->headerCollapsed());
  coverChanged();
  SongListController& controller = model_->controller();
  const PagedListLoader& loader = controller.loader();
  const int count = info.type == QLatin1String("folder") ? songRowCount(loader.rows()) : loader.total();
  listHeader_->setValues(count, model_->storedPlayMode() == PlayMode::shuffle, controller.selectionMode(),
                         controller.isAllSelected());
  const bool empty = loader.rows().isEmpty();
  body_->setCurrentWidget(empty ? emptyView_ : static_cast<QWidget*>(list_));
  const bool loading = controller.isLoading() || !loader.started();
  emptyView_->findChild<BusySpinner*>()->setVisible(loading);
  emptyView_->findChild<NoDataView*>()->setVisible(!loading);
  if (!controller.selectionMode() && selectionToolbar_) {
    selectionToolbar_->deleteLater();
  }
}

QWidget* LibrarySongListPage::buildSelectionToolbar() {
  SongListController* controller = &model_->controller();
  QList<QWidget*> actions{
      toolbarAction(AppIcon::remove, tr2("删除文件", "Delete File"), [controller] { deleteSelection(controller); }),
      toolbarAction(AppIcon::playlistAdd, tr2("添加到歌单", "Add to Playlist"),
                    [controller] { addSelectionToPlaylist(controller); }),
  };
  if (model_->pageInfo().type == QLatin1String("song_list")) {
    actions << toolbarAction(AppIcon::playlist, tr2("从歌单移除", "Remove from Playlist"),
                             [controller] { removeSelectionFromPlaylist(controller); });
  }
  actions << toolbarAction(AppIcon::favouriteBorder, tr2("取消喜欢", "Remove from Favorites"),
                           [controller] { removeSelectionFromFavourites(controller); });
  selectionToolbar_ = new SelectionToolbar(actions, [controller] { controller->toggleSelectionMode(); });
  return selectionToolbar_;
}

void LibrarySongListPage::playAll() {
  SongListController& controller = model_->controller();
  controller.setPlayMode(model_->storedPlayMode());
  playback_->playSongList(controller.playableList(), std::nullopt);
}

QList<LibrarySongListPage::MenuEntry> LibrarySongListPage::moreMenuEntries() {
  QList<MenuEntry> entries;
  const QString& type = model_->pageInfo().type;
  if (type == QLatin1String("starred_music") || type == QLatin1String("suggest") || type == QLatin1String("song_list")) {
    entries << MenuEntry{tr2("点击刷新", "Tap to refresh"), AppIcon::refresh, [this] { runMenuAction(PopupMenuType::refresh); }};
  }
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  if (type == QLatin1String("album") && !(service && service->serverType() == MusicServerType::audioStation)) {
    const bool favourite = model_->album() && model_->album()->starred;
    entries << MenuEntry{favourite ? tr2("不喜欢了", "Remove from Favorites") : tr2("喜欢", "Add to Favorites"),
                         favourite ? AppIcon::favourite : AppIcon::favouriteBorder, [this, favourite] {
                           model_->updateAlbum(0, !favourite,
                                               favourite ? tr2("取消收藏成功", "Successfully removed")
                                                         : tr2("收藏成功", "Added to favorites successfully"),
                                               tr2("操作失败", "Operation failed"));
                         }};
  }
  entries << MenuEntry{tr2("删除文件", "Delete File"), AppIcon::remove, [this] { runMenuAction(PopupMenuType::deleteAll); }};
  return entries;
}

QStringList LibrarySongListPage::moreMenuLabels() {
  QStringList labels;
  for (const MenuEntry& entry : moreMenuEntries()) {
    labels << entry.label;
  }
  return labels;
}

void LibrarySongListPage::openMoreMenu() {
  if (model_->controller().selectionMode()) {
    return;
  }
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const MenuEntry& entry : moreMenuEntries()) {
    menu->addAction(appIcon(entry.icon), entry.label, this, entry.action);
  }
  menu->popup(toolbar_ != nullptr ? toolbar_->mapToGlobal(QPoint(toolbar_->width() - 200, toolbar_->height()))
                                  : QCursor::pos());
}

void LibrarySongListPage::runMenuAction(PopupMenuType action) {
  QTimer::singleShot(kMenuDelayMs, this, [this, action] {
    if (action == PopupMenuType::refresh) {
      refreshUnderToast();
    } else if (action == PopupMenuType::deleteAll) {
      deleteAll();
    }
  });
}

QCoro::Task<void> LibrarySongListPage::refreshUnderToast() {
  try {
    const LoadingToastGuard loading;
    auto refreshing = model_->refresh();
    co_await refreshing;
  } catch (const std::exception& error) {
    logError(QStringLiteral("刷新歌曲列表失败：") + QString::fromUtf8(error.what()));
    showErrorToast();
  }
}

QCoro::Task<void> LibrarySongListPage::deleteAll() {
  QPointer<LibrarySongListPage> self(this);
  {
    const LoadingToastGuard loading;
    PagedListLoader& loader = model_->controller().loader();
    loader.request().page = 1;
    loader.request().pageSize = 0;
    auto task = loader.loadNextPage();
    co_await task;
  }
  if (!self) {
    co_return;
  }
  auto dialog = openDeleteSongsDialog(model_->controller().loadedSongs());
  co_await dialog;
}

void registerLibrarySongListPage() {
  setFavouriteToggle([] { toggleFavouriteOfCurrentSong(); });
  appRoutePages().add(QStringLiteral("/songs"), [](const RouteMatch& match) -> QWidget* {
    return new LibrarySongListPage(match.pageKey, pageInfoFromRouteQuery(match.queryParameters));
  });
}

}  // namespace lirafon
