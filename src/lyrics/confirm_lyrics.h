#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace lirafon {

class HttpClient;

// The lyrics a user chose for a song, as the user's own lyric service is told of them.
struct LyricConfirmation {
  QString album;
  QString artist;
  // The "Authorization" header; none sends no header.
  std::optional<QString> authentication;
  QString lyrics;
  std::optional<QString> lyricsId;
  QString path;
  QString title;
  // `lyricConfirmUrl` of the custom API settings.
  QString confirmUrl;
};

enum class ConfirmOutcome {
  confirmed,
  failed,
  // Not sent: the authentication would have crossed the network in the clear.
  refused,
};

// Posts {title, artist, album, lyrics, path, lyricsId when given} to the confirm address. Any
// answer the client accepts is "歌词确认成功"; a failure is logged as "歌词确认失败：" with the
// error. An address that is not http or https, or one that may not carry the authentication
// the request would carry (see mayCarryAuthentication), is refused without a request and logged.
QCoro::Task<ConfirmOutcome> confirmLyrics(LyricConfirmation confirmation, HttpClient& client);
// Over the general HTTP client.
QCoro::Task<ConfirmOutcome> confirmLyrics(LyricConfirmation confirmation);

}  // namespace lirafon
