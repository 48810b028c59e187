#include "lyrics/lyric_line_tracker.h"

#include "core/event_bus.h"
#include "core/settings/app_settings.h"
#include "core/settings/custom_content_settings.h"
#include "core/settings/gesture_settings.h"
#include "core/settings/lyrics_settings.h"
#include "core/settings_changed_event.h"
#include "core/text_format.h"
#include "playback/player_event.h"
#include "playback/playback_controller.h"

namespace lirafon {

namespace {

constexpr int kShortLyricLines = 5;

QString valueOrNone(const std::optional<AudioInfo>& song, QString AudioInfo::*field) {
  if (!song || isNullOrBlank((*song).*field)) {
    return QStringLiteral("无");
  }
  return (*song).*field;
}

}  // namespace

QString lyricEndingText(const std::optional<QString>& tip, const std::optional<AudioInfo>& nextSong) {
  QString ending = tip.value_or(QStringLiteral("End"));
  ending.replace(QStringLiteral("{nTitle}"), valueOrNone(nextSong, &AudioInfo::title));
  ending.replace(QStringLiteral("{nArtist}"), valueOrNone(nextSong, &AudioInfo::artist));
  ending.replace(QStringLiteral("{nAlbum}"), valueOrNone(nextSong, &AudioInfo::album));
  return QLatin1Char('(') + ending + QLatin1Char(')');
}

LyricLineTracker::LyricLineTracker(PlaybackController& controller, QObject* parent)
    : QObject(parent), controller_(controller) {
  controller_.playerEvents().on<PositionEvent>(this, [this](const PositionEvent& event) { trackLyricLine(event.position); });
  // The second line's choice may have changed: the line on show takes it at once.
  appEventBus().subscribe<SettingsChangedEvent>(this, [this](const SettingsChangedEvent&) { followLineAgain(); });
}

void LyricLineTracker::followLineAgain() {
  const AudioInfo* entry = currentEntry();
  if (shown_ != Shown::line || !record_ || !entry || record_->songId != entry->id) {
    return;
  }
  const std::optional<LyricLine> before = record_;
  followLine(*entry, record_->index, false, before);
}

const AudioInfo* LyricLineTracker::currentEntry() const {
  const std::optional<PlayQueue>& queue = controller_.queue();
  const std::optional<int> index = queue ? queue->currentSongIndex() : std::nullopt;
  return index ? &queue->songs[*index] : nullptr;
}

bool LyricLineTracker::rebuildModelFor(const AudioInfo& entry) {
  if (modelBuilt_ && entry.splitLyrics == modelLyrics_) {
    return false;
  }
  modelLyrics_ = entry.splitLyrics;
  modelBuilt_ = true;
  const LyricModelTexts texts = buildLyricModel(entry);
  model_ = LyricModel(texts.primary, texts.secondary);
  return true;
}

void LyricLineTracker::clear() {
  record_.reset();
  if (shown_ == Shown::cleared) {
    return;
  }
  shown_ = Shown::cleared;
  controller_.playerEvents().publish(LyricLineEvent{LyricLine{}});
}

void LyricLineTracker::trackLyricLine(const PlaybackPosition& position) {
  const AudioInfo* entry = currentEntry();
  if (!entry) {
    record_.reset();
    if (shown_ != Shown::noSong) {
      shown_ = Shown::noSong;
      controller_.playerEvents().publish(LyricLineEvent{});
    }
    return;
  }
  const bool newLyric = rebuildModelFor(*entry);
  if (appSettings().lyricsSettings().ignoreShortLyrics && model_.size() < kShortLyricLines) {
    clear();
    return;
  }
  if (model_.isEmpty() || position.position.count() <= 0) {
    if (record_) {
      clear();
    }
    return;
  }
  const qint64 time = std::chrono::duration_cast<std::chrono::milliseconds>(position.position).count() + entry->lyricOffset;
  const int index = *model_.lineAt(time);
  if (!newLyric && record_ && record_->index == index && record_->songId == entry->id) {
    return;
  }
  followLine(*entry, index, newLyric);
}

void LyricLineTracker::followLine(const AudioInfo& entry, int index, bool newLyric,
                                  const std::optional<LyricLine>& published) {
  // A new song or a new lyric starts from an empty line: nothing of the last lyric stays on show.
  if (newLyric || !record_ || record_->songId != entry.id) {
    record_ = LyricLine{};
  }
  const QList<LyricModel::Line>& lines = model_.lines();
  const LyricModel::Line& current = lines.at(index);
  LyricLine& record = *record_;
  record.index = index;
  record.songId = entry.id;
  // A blank line (a pause in the song) keeps the last sung line on show.
  if (!isNullOrBlank(current.text)) {
    record.line = current.text;
    record.translation = current.translation;
  }
  if (appSettings().gestureSettings().preferTranslationLyricBar && !isNullOrBlank(current.translation)) {
    record.nextLine = current.translation;
  } else if (index + 1 < lines.size()) {
    for (qsizetype later = index + 1; later < lines.size(); ++later) {
      if (!lines.at(later).text.trimmed().isEmpty()) {
        record.nextLine = lines.at(later).text;
        break;
      }
    }
  } else {
    record.nextLine = lyricEndingText(appSettings().customContentSettings().lyricEndingTips, controller_.nextQueueSong());
  }
  for (qsizetype earlier = index - 1; earlier >= 0; --earlier) {
    if (!lines.at(earlier).text.trimmed().isEmpty()) {
      record.previousLine = lines.at(earlier).text;
      break;
    }
  }
  if (shown_ == Shown::line && record == published) {
    return;
  }
  shown_ = Shown::line;
  controller_.playerEvents().publish(LyricLineEvent{record});
}

}  // namespace lirafon
