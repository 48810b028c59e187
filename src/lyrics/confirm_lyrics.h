#pragma once

#include <QString>
#include <QUrl>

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

// Whether a request to the address may carry the user's authentication: over https, or over
// plain http only to this machine or a local network, where no stranger's network lies between.
bool mayCarryAuthentication(const QUrl& address);

// Posts {title, artist, album, lyrics, path, lyricsId when given} to the confirm address. Any
// answer the client accepts is "歌词确认成功"; a failure is logged as "歌词确认失败：" with the
// error. An address that is not http or https, or one that may not carry the authentication
// the request would carry, is refused without a request and logged.
QCoro::Task<ConfirmOutcome> confirmLyrics(LyricConfirmation confirmation, HttpClient& client);
// Over the general HTTP client.
QCoro::Task<ConfirmOutcome> confirmLyrics(LyricConfirmation confirmation);

}  // namespace lirafon
