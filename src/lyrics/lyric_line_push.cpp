#include "lyrics/lyric_line_push.h"

#include "core/records/audio_info.h"
#include "core/settings/app_settings.h"
#include "core/settings/player_settings.h"
#include "core/text_format.h"
#include "playback/media_session_handler.h"
#include "playback/playback_controller.h"

namespace lirafon {

namespace {

std::optional<QString> lineOf(const std::optional<LyricLine>& record) {
  if (!record || record->line.isEmpty()) {
    return std::nullopt;
  }
  return record->line;
}

}  // namespace

MediaItem itemWithLyricLine(MediaItem item, const AudioInfo& song, const std::optional<LyricLine>& record,
                            bool lockLyric, bool systemStatusBarLyric) {
  const std::optional<QString> line = lineOf(record);
  const QString titleAndArtist = joinWithDash(song.title, song.artist);
  if (lockLyric) {
    item.title = line.value_or(song.title);
    item.artist = line ? titleAndArtist : song.artist;
  } else {
    item.title = song.title;
    item.artist = song.artist;
  }
  item.currentLyrics = systemStatusBarLyric ? std::optional(line.value_or(titleAndArtist)) : std::nullopt;
  return item;
}

LyricLinePush::LyricLinePush(PlaybackController& controller, MediaSessionHandler& session,
                             std::function<void(const QString&)> updateStatusBarLyric, QObject* parent)
    : QObject(parent), controller_(controller), session_(session), updateStatusBarLyric_(std::move(updateStatusBarLyric)) {
  controller_.playerEvents().on<LyricLineEvent>(this, [this](const LyricLineEvent& event) {
    pushCurrentLyricLine(event.lyricLine);
  });
}

void LyricLinePush::pushCurrentLyricLine(const std::optional<LyricLine>& record) {
  const std::optional<AudioInfo> song = controller_.currentPlayingSong();
  const std::optional<MediaItem>& shown = session_.item();
  if (!song || !shown) {
    return;
  }
  const PlayerSettings& settings = appSettings().playerSettings();
  const MediaItem item =
      itemWithLyricLine(*shown, *song, record, settings.enableLockLyric, settings.enableSystemStatusBarLyric);
  if (settings.enableStatusBarLyric && updateStatusBarLyric_) {
    updateStatusBarLyric_(lineOf(record).value_or(joinWithDash(song->title, song->artist)));
  }
  session_.publishPlaybackState();
  session_.publishItem(item);
}

}  // namespace lirafon
