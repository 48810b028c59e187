#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/records/audio_info.h"
#include "servers/http_headers.h"

namespace lirafon {

class HttpClient;

// What the proxy needs of the program; `defaultAudioProxyConfig` fills it from the program's
// folders, settings and current server.
struct AudioProxyConfig {
  // Cache files are written directly in this folder, nowhere else.
  QString audioCacheFolder;
  // The cache file of a song (its cachedAudioPath).
  std::function<QString(const AudioInfo&)> cacheFileOf;
  // The current server's address in use; empty without a current server. Read per request, so
  // fail-over and a change of server apply to the next request.
  std::function<QString()> currentHostUrl;
  // Whether a streamed file stays in the cache (saveWhenStreaming).
  std::function<bool()> keepStreamedFiles;
  // The client whose network carries the requests to the server.
  HttpClient* client = nullptr;
};

// The local streaming proxy between libmpv and the music server: it relays each answer as it
// arrives and copies a whole-body answer into the audio cache.
//
// It trusts nothing that reaches its socket. Each stream is registered here, in the process,
// under a random token of this run, and the player's address carries only that token: the
// server address, the query with its credentials, the song and its cache file all come from
// the registration. Only GET and HEAD are served; a request with an unknown token or a Host
// other than this proxy's own gets 403. It listens on 127.0.0.1 only. Destroying it closes
// every connection at once (the forced close of a restart).
class AudioProxy : public QObject {
  Q_OBJECT

 public:
  explicit AudioProxy(AudioProxyConfig config, QObject* parent = nullptr);
  ~AudioProxy() override;

  // Listens on a port the system picks and removes partial cache files of earlier runs.
  bool start();
  quint16 port() const { return server_.serverPort(); }

  // The address the player opens to stream the song from `streamUrl` (its path and query go
  // to the current server) with the song's media headers.
  QUrl urlFor(const AudioInfo& song, const QString& streamUrl, const HttpHeaders& mediaHeaders);

  struct Stream {
    AudioInfo song;
    // Path and query, resolved against the current server's address for each request.
    QString pathAndQuery;
    HttpHeaders mediaHeaders;
  };

  // Used by the connections of this proxy.
  const Stream* streamFor(const QString& requestTarget) const;
  bool acceptsHost(const QString& host) const;
  QString registerStream(Stream stream);
  // The song's cache file when it lies directly in the audio cache folder; none otherwise.
  std::optional<QString> cachePathFor(const AudioInfo& song) const;
  const AudioProxyConfig& config() const { return config_; }
  // Tags (read off the loop), keeping or deleting, and SongCachedEvent for a file just
  // completed.
  QCoro::Task<void> completeCachedFile(QString songId, QString path);
  void reportRequest(const QString& line, bool failed);

 signals:
  // One line per finished request (the query with its credentials is never in it).
  void requestFinished(const QString& line, bool failed);
  void cacheFileCompleted(const QString& songId, const QString& path);

 private:
  void accept();

  AudioProxyConfig config_;
  QTcpServer server_;
  QHash<QString, Stream> streams_;
};

// The address path of a token.
QString proxyPathOf(const QString& token);

}  // namespace lirafon
