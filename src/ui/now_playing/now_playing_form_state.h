#pragma once

#include <QObject>

#include <functional>
#include <optional>

#include "core/records/audio_info.h"
#include "ui/now_playing/now_playing_layout.h"

namespace lirafon {

class CoverImageNotifier;
class CoverRotation;
class LyricOffsetState;
class ScreenPlayback;

// What both now-playing forms keep for themselves: the blurred cover behind them, the turn of the
// disc and the lyric offset of the playing song, all following the player. On each new queue
// entry the rotation rule runs, the entry's cover goes to the background and the offset becomes
// the entry's own; on each change of the play state the rule runs again, and on
// SettingsChangedEvent as well.
class NowPlayingFormState : public QObject {
  Q_OBJECT

 public:
  using RotationRule = std::function<RotationStep(bool playing, AlbumCoverStyle style, bool powerSaveMode)>;

  NowPlayingFormState(ScreenPlayback& playback, RotationRule rule, QObject* parent = nullptr);

  CoverImageNotifier& cover() const { return *cover_; }
  CoverRotation& rotation() const { return *rotation_; }
  LyricOffsetState& offsetState() const { return *offsetState_; }
  ScreenPlayback& playback() const { return playback_; }

  // The rotation rule with the player's state and the theme settings now.
  void evaluateRotation();
  // The form shows or hides. A new form counts as hidden: its background decodes no cover and
  // its disc does not turn until it shows.
  void setShown(bool shown);
  // Whether the form shows its artwork now (it may show a list in its place): the disc turns only
  // while the form is shown with the artwork in sight.
  void setArtworkInSight(bool inSight);

 signals:
  void itemChanged(const std::optional<AudioInfo>& item);
  void settingsChanged();

 private:
  void onAudioInfo(const std::optional<AudioInfo>& item);

  ScreenPlayback& playback_;
  RotationRule rule_;
  CoverImageNotifier* cover_;
  CoverRotation* rotation_;
  LyricOffsetState* offsetState_;
  bool shown_ = false;
  bool artworkInSight_ = true;
};

}  // namespace lirafon
