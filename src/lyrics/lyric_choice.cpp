#include "lyrics/lyric_choice.h"

#include "core/logger.h"
#include "core/settings/app_settings.h"
#include "core/settings/custom_api_settings.h"
#include "core/text_format.h"
#include "core/text_pair.h"
#include "library/song_repository.h"
#include "library/song_store.h"
#include "playback/playback_controller.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

QCoro::Task<void> saveAsSavedLyrics(SongEntity song, QString lyrics) {
  auto attaching = attachLocalSongState(std::move(song));
  SongEntity withState = co_await attaching;
  withState.localSong->savedLyrics = lyrics;
  auto saving = saveLocalSongState(*withState.localSong);
  co_await saving;
}

}  // namespace

QCoro::Task<std::optional<SongEntity>> songOfCurrentServer(QString id) {
  std::shared_ptr<MusicService> service = ServerManager::instance().currentServerClient();
  if (!service) {
    co_return std::nullopt;
  }
  auto reading = songDetailExt(service, id);
  std::optional<SongEntity> song = co_await reading;
  if (song && !song->localSong) {
    auto attaching = attachLocalSongState(std::move(*song));
    song = co_await attaching;
  }
  co_return song;
}

LyricChoiceServices LyricChoiceServices::ofProcess() {
  return {
      .findSong = songOfCurrentServer,
      .saveLyrics = saveAsSavedLyrics,
      .applyToQueue =
          [](const QString& songId, const QString& lyrics) {
            PlaybackController::instance().replaceLyricsOf(songId, lyrics);
          },
      .confirm = [](LyricConfirmation confirmation) { return confirmLyrics(std::move(confirmation)); },
  };
}

QString disabledLyricsText() {
  return tr2(QStringLiteral("暂无歌词"), QStringLiteral("No lyrics"));
}

QCoro::Task<LyricChoiceOutcome> applyLyricChoice(AudioInfo song, std::optional<QString> lyrics,
                                                 std::optional<QString> lyricsId, LyricChoiceServices services) {
  const QString text = lyrics.value_or(disabledLyricsText());
  LyricChoiceOutcome outcome;
  if (services.showBusy) {
    services.showBusy(true);
  }
  try {
    auto finding = services.findSong(song.id);
    const std::optional<SongEntity> row = co_await finding;
    if (row) {
      auto saving = services.saveLyrics(*row, text);
      co_await saving;
      outcome.stored = true;
    }
  } catch (const std::exception& error) {
    logError(QStringLiteral("保存歌词失败：") + QString::fromUtf8(error.what()));
  }
  if (services.showBusy) {
    services.showBusy(false);
  }
  services.applyToQueue(song.id, text);
  const CustomApiSettings& api = appSettings().customApiSettings();
  if (api.lyricConfirmUrl && !isNullOrBlank(*api.lyricConfirmUrl)) {
    LyricConfirmation confirmation{.album = song.album,
                                   .artist = song.artist,
                                   .authentication = api.authentication,
                                   .lyrics = text,
                                   .lyricsId = lyricsId,
                                   .path = song.path,
                                   .title = song.title,
                                   .confirmUrl = *api.lyricConfirmUrl};
    auto confirming = services.confirm(std::move(confirmation));
    outcome.confirmation = co_await confirming;
  }
  co_return outcome;
}

}  // namespace lirafon
