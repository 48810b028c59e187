#pragma once

#include <QAbstractListModel>
#include <QList>

#include <functional>
#include <optional>

#include "core/enums.h"
#include "core/records/audio_info.h"

namespace lirafon {

class ScreenPlayback;

// Where the queue list starts when the panel opens: at the current row, or, when the rows from
// the current one to the end do not fill the view, so that the current row is the last one in
// view. None without a current row.
std::optional<double> initialQueueScrollOffset(int songCount, std::optional<int> currentIndex, double rowHeight,
                                               double listHeight, double bottomInset);

// The songs of the play queue in play order, as the queue panel lists them: which row is the
// current one, whether it plays, and which songs can play at all (offline only those with a local
// file). It holds nothing of its own; every change goes to playback, and the rows are read again
// from it after every queue and duration event.
class PlayQueueModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role {
    titleRole = Qt::UserRole + 1,
    artistsRole,
    currentRole,
    playingRole,
    playableRole,
  };

  // `playable`: whether a song can play now; by default the offline rule of the queue walks.
  explicit PlayQueueModel(ScreenPlayback& playback, std::function<bool(const AudioInfo&)> playable = {},
                          QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  std::optional<int> currentIndex() const { return current_; }
  // "Play Queue" and the count in brackets: "(12)".
  QString countText() const;
  PlayMode playMode() const { return playMode_; }

  // A playable row: the current one toggles play and pause, another one is jumped to and plays.
  void activate(int row);
  // Works on every row.
  void remove(int row);
  void cyclePlayMode();

 signals:
  // The header (count and play mode) may read differently.
  void headerChanged();

 private:
  void reload();

  ScreenPlayback& playback_;
  std::function<bool(const AudioInfo&)> playable_;
  QList<AudioInfo> songs_;
  std::optional<int> current_;
  PlayMode playMode_ = PlayMode::all;
  bool playing_ = false;
};

}  // namespace lirafon
