#pragma once

#include <QWidget>

#include "core/records/lyrics_info.h"

namespace lirafon {

class LyricView;

// One lyric candidate of the switch lyrics dialog: its title and artist over a live preview of
// its timed lines, on the accent colour at 30 % in a rounded box.
class LyricsCandidatePage : public QWidget {
  Q_OBJECT

 public:
  explicit LyricsCandidatePage(const LyricsInfo& candidate, QWidget* parent = nullptr);

  LyricView* preview() const { return preview_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void followStyle();

  LyricView* preview_;
};

}  // namespace lirafon
