#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "app/app_icons.h"
#include "core/records/artist_entity.h"
#include "core/records/page_colors.h"
#include "library/list_filter.h"
#include "library/song_repository.h"
#include "servers/serial_gate.h"

namespace lirafon {

class MusicService;
struct SongUpdatedEvent;

// The control beside the search field of the artist list, by server kind.
enum class ArtistFilterControl { ratingMenu, favouriteToggle, none };

struct ArtistRatingMenuItem {
  QString label;
  // None for the title line.
  std::optional<ListFilter> condition;
  bool enabled = true;
  // The star the item carries (none for "Starred", the title and "Clear Filter").
  std::optional<AppIcon> icon;
  bool clears = false;
};

// What the artist list reads: `artistsExt` and `songs` by default, and a timer for the pauses.
struct ArtistListSources {
  using ArtistsRead = std::function<QCoro::Task<QList<ArtistEntity>>(std::shared_ptr<MusicService>, QList<ListFilter>)>;
  using SongsRead =
      std::function<QCoro::Task<PageResult<SongEntity>>(std::shared_ptr<MusicService>, int pageSize, SongsOptions)>;
  using Wait = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

  ArtistsRead artists;
  SongsRead songs;
  Wait wait;
  std::chrono::milliseconds searchDelay{500};
};

// The state of the artist list page: every artist of the library at once (from the server in
// direct mode), under one rating or favourite condition and the search text, in list or grid mode.
// A row in view for 500 ms fetches its artist's song count (when unknown) and, outside direct
// mode, whether the artist has duplicate songs; each artist once per load, a few at a time, so
// that a fast scroll over thousands of artists starts no flood of requests. Loads are not
// serialised: the list ends with the load that finishes last, and details fetched for an older
// list are dropped.
class ArtistListModel : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kSearchDelay{500};
  static constexpr std::chrono::milliseconds kDetailDelay{500};
  static constexpr int kDetailFetchesAtOnce = 4;

  using Sources = ArtistListSources;

  explicit ArtistListModel(Sources sources = {}, QObject* parent = nullptr);

  const QList<ArtistEntity>& artists() const { return artists_; }
  bool loading() const { return loading_; }
  // The last load to end failed: the list is not known.
  bool failed() const { return failed_; }
  const std::optional<ListFilter>& filter() const { return filter_; }
  const QString& searchText() const { return searchText_; }
  bool gridMode() const;
  bool reloadPending() const { return reloadTimer_.isActive(); }
  // The artist of the position was found to have duplicate songs.
  bool hasDuplicates(int position) const;
  bool detailsLoaded(int position) const;
  int detailFetchesRunning() const { return fetchesRunning_; }

  QCoro::Task<void> loadArtists();
  void setSearchText(const QString& text);
  void chooseFilter(std::optional<ListFilter> condition);
  // The favourite toggle: the favourite condition when no filter is set, else none.
  void toggleFavouriteFilter();
  // Flips and stores the view mode; the artists stay.
  void toggleGrid();

  ArtistFilterControl filterControl() const;
  QList<ArtistRatingMenuItem> ratingMenu() const;
  // The rating button's star: empty without a filter, full for five stars or the favourite
  // condition, half for the others.
  AppIcon ratingButtonIcon() const;

  // The index letters present, in plain text order ("#" before "A").
  QStringList indexLetters() const;
  // The first artist of the letter, 0 when none.
  int positionOfLetter(const QString& letter) const;

  // The rows now in view (list mode); each one not fetched yet starts its 500 ms wait.
  void setDisplayed(const QList<int>& positions);
  // The picture file a row or card loaded for its artist.
  void setImageFile(int position, const QString& file);
  // The query of the artist page: the artist's fields and the colours of its loaded picture.
  QCoro::Task<std::optional<PageColors>> pageColorsOf(int position, bool dark) const;
  QCoro::Task<void> openArtist(int position);

 signals:
  // The artists were replaced as a whole.
  void artistsReset();
  void artistChanged(int position);
  // List and grid were swapped.
  void viewModeChanged();
  void changed();

 private:
  QCoro::Task<void> fetchDetails(int position, quint64 generation);
  QCoro::Task<void> readDetails(std::shared_ptr<MusicService> service, int position, quint64 generation);
  void onSongUpdated(const SongUpdatedEvent& event);
  static QString keyOf(const ArtistEntity& artist);

  Sources sources_;
  QList<ArtistEntity> artists_;
  bool loading_ = false;
  bool failed_ = false;
  std::optional<ListFilter> filter_;
  QString searchText_;
  QHash<int, QString> imageFiles_;
  QTimer reloadTimer_;
  quint64 generation_ = 0;
  QSet<int> displayed_;
  QSet<QString> fetching_;
  QSet<QString> fetched_;
  QSet<QString> withDuplicates_;
  std::shared_ptr<SerialGate> detailGate_ = std::make_shared<SerialGate>(kDetailFetchesAtOnce);
  int fetchesRunning_ = 0;
};

}  // namespace lirafon
