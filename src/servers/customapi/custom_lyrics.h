#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/records/lyrics_info.h"

namespace lirafon {

class HttpClient;

// One search of the user's own lyric service.
struct CustomLyricsQuery {
  QString album;
  QString artist;
  // The "Authorization" header; none sends no header of its own, and neither does an address it
  // may not go to in the clear (see authorizationFor).
  std::optional<QString> authorization;
  qint64 durationSeconds = 0;
  int limit = 1;
  std::optional<QString> path;
  QString title;
  // The service's address (`lyricUrl` of the custom API settings).
  QString serviceUrl;
};

// The lyric candidates of the user's own lyric service, over the general HTTP client (no
// server interceptor acts on it). A JSON answer is a list of {title, artist, id?, lyrics}
// objects; any other answer is the whole body as one candidate of the asked title and artist.
// Never throws: a failed request is logged ("获取歌词失败：") and gives an empty list, and so
// does an unreadable JSON answer, without a line. Only http and https addresses are asked.
QCoro::Task<QList<LyricsInfo>> fetchCustomLyrics(CustomLyricsQuery query, HttpClient& client);
QCoro::Task<QList<LyricsInfo>> fetchCustomLyrics(CustomLyricsQuery query);

}  // namespace lirafon
