#pragma once

#include <QPointer>
#include <QScrollArea>

#include "ui/now_playing/recommended_songs.h"

namespace lirafon {

class SongListsNotifier;

// The two short song lists of the song now playing, in a centred scrolling column: "Similar
// Songs" (not on Audio Station servers) and "Hot Songs". A row plays its song at once; its
// queue-next button, shown while the song is not queued, puts it after the current one. Redrawn
// whenever the notifier notifies while shown, and when it shows after a change out of sight.
class RecommendedSongsView : public QScrollArea {
  Q_OBJECT

 public:
  RecommendedSongsView(SongListsNotifier& notifier, RecommendedSongsPlayback playback, QWidget* parent = nullptr);

  // The rows now shown, section by section, with whether each shows its queue-next button.
  struct ShownRow {
    QString title;
    bool queueNext;
  };
  QList<QList<ShownRow>> shownRows() const { return shown_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();
  QWidget* buildRecommendSection(const QString& title, bool loading, const QList<SongEntity>& songs);

  QPointer<SongListsNotifier> notifier_;
  RecommendedSongsPlayback playback_;
  QWidget* column_;
  QList<QList<ShownRow>> shown_;
  bool stale_ = false;
};

}  // namespace lirafon
