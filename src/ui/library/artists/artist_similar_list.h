#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "core/records/artist_entity.h"

class QStackedWidget;
class QVBoxLayout;

namespace lirafon {

class EmptyListView;
class MusicService;

// The similar-artists tab of the artist page: the artists the server names as similar, asked
// once when the tab is made (online, with a server and an artist id). A row opens that artist's
// page with the colours of the picture it loaded. A progress indicator while asking, "No Data"
// when there are none, "Load Error" with a retry when the request failed (logged).
class ArtistSimilarList : public QWidget {
  Q_OBJECT

 public:
  using ArtistAsk = std::function<QCoro::Task<std::optional<Artist>>(std::shared_ptr<MusicService>, QString id)>;

  explicit ArtistSimilarList(ArtistEntity artist, ArtistAsk ask = {}, QWidget* parent = nullptr);

  const QList<ArtistEntity>& similarArtists() const { return similar_; }
  bool loading() const { return loading_; }
  bool failed() const { return failed_; }
  EmptyListView* emptyView() const { return empty_; }
  QCoro::Task<void> load();
  QCoro::Task<void> openArtist(int index);

 signals:
  void loaded();

 private:
  void rebuild();
  QWidget* buildRow(int index);

  ArtistEntity artist_;
  ArtistAsk ask_;
  QList<ArtistEntity> similar_;
  QHash<int, QString> imageFiles_;
  bool loading_ = false;
  bool failed_ = false;
  QStackedWidget* stack_;
  EmptyListView* empty_;
  QWidget* rows_;
  QVBoxLayout* rowColumn_;
};

}  // namespace lirafon
