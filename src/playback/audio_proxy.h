#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "core/records/audio_info.h"
#include "core/text_pair.h"
#include "servers/http_headers.h"

namespace lirafon {

class AudioProxyConnection;
class HttpClient;

// The server the proxy sends a stream to.
struct ProxyUpstream {
  // Stands for one signed-in server (the program gives the current MusicService): a stream goes
  // only to the server it was registered for, so a stream made before a new sign-in never takes
  // the old server's query, credentials included, to the new one.
  std::shared_ptr<const void> server;
  // Its address in use; empty without a current server.
  QString hostUrl;
};

// What the proxy needs of the program; `MainPlayer::programMedia` fills it from the program's
// folders, settings and current server.
struct AudioProxyConfig {
  // Cache files are written directly in this folder, nowhere else.
  QString audioCacheFolder;
  // The cache file of a song (its cachedAudioPath).
  std::function<QString(const AudioInfo&)> cacheFileOf;
  // The current server. Read per request, so fail-over and a change of server apply to the next
  // request.
  std::function<ProxyUpstream()> currentUpstream;
  // Whether a streamed file stays in the cache (saveWhenStreaming).
  std::function<bool()> keepStreamedFiles;
  // The client whose network carries the requests to the server.
  HttpClient* client = nullptr;
  // How long a connection may take to send its request.
  std::chrono::milliseconds headDeadline = std::chrono::seconds(10);
};

// The local streaming proxy between libmpv and the music server: it relays each answer as it
// arrives and copies a whole answer of announced length into the audio cache.
//
// It trusts nothing that reaches its socket. Each stream is registered here, in the process,
// under a random token of this run, and the player's address carries only that token: the
// server, the query with its credentials, the song and its cache file all come from the
// registration. Only GET and HEAD are served; a request with an unknown token, a Host other than
// this proxy's own, or a stream of another server than the current one gets 403. It listens on
// 127.0.0.1 only, serves at most kMaxConnections at once and gives each the config's
// headDeadline to send its request. Destroying it closes every connection at once (the forced close of a restart).
class AudioProxy : public QObject {
  Q_OBJECT

 public:
  // One player needs a few (a stream, a seek, a redirect); the rest of a flood is turned away.
  static constexpr qsizetype kMaxConnections = 16;
  // Registrations kept: the player holds the newest few; older ones are forgotten.
  static constexpr qsizetype kMaxStreams = 64;
  // How long accepting waits when the process has no file descriptor left.
  static constexpr std::chrono::seconds kAcceptPause{1};

  explicit AudioProxy(AudioProxyConfig config, QObject* parent = nullptr);
  ~AudioProxy() override;

  // Listens on a port the system picks and removes partial cache files of earlier runs.
  bool start();
  quint16 port() const { return server_.serverPort(); }

  // The address the player opens to stream the song from `streamUrl` (its path and query go
  // to the current server) with the song's media headers.
  QUrl urlFor(const AudioInfo& song, const QString& streamUrl, const HttpHeaders& mediaHeaders);

  // What a stream needs, and nothing more of the song.
  struct Stream {
    QString songId;
    // The song's cache file when it lies directly in the audio cache folder.
    std::optional<QString> cachePath;
    // Path and query, resolved against the server's address in use for each request.
    QString pathAndQuery;
    HttpHeaders mediaHeaders;
    std::weak_ptr<const void> server;
  };

  // Used by the connections of this proxy.
  // The stream of the request's token while its server is the current one; none otherwise.
  std::optional<Stream> streamFor(const QString& requestTarget);
  bool acceptsHost(const QString& host) const;
  // The token of a new stream.
  QString registerStream(Stream stream);
  qsizetype streamCount() const { return streams_.size(); }
  qsizetype connectionCount() const { return connections_.size(); }
  ProxyUpstream currentUpstream() const;
  const AudioProxyConfig& config() const { return config_; }
  // Tags (read off the loop), keeping or deleting, and SongCachedEvent for a file just
  // completed.
  QCoro::Task<void> completeCachedFile(QString songId, QString path);
  void reportRequest(const QString& line, bool failed);
  // A connection's answer of the song started or stopped arriving as the server produces it.
  void reportProducing(const QString& songId, bool producing);
  // The server is still producing a stream of the song for the player: its answer came without
  // a length (a transcoder writes the body as it goes and cannot announce one) and its body has
  // not ended. An answer of announced length is a file the server already holds whole.
  bool isProducing(const QString& songId) const { return producing_.value(songId) > 0; }
  // Why the last answer to the song's stream gave the player nothing to play, as the user is
  // told it; none once an answer of audio came.
  std::optional<TextPair> failureOf(const QString& songId) const;
  void reportFailure(const QString& songId, const std::optional<TextPair>& reason);

 signals:
  // One line per finished request (the query with its credentials is never in it).
  void requestFinished(const QString& line, bool failed);
  void cacheFileCompleted(const QString& songId, const QString& path);
  // Each start and end of a produced answer, with `isProducing` of the song after it.
  void producingChanged(const QString& songId, bool producing);

 private:
  void accept();
  // Room for one more connection: true when there is, or when the oldest one still waiting for
  // its request was closed to make it.
  bool makeRoom();
  void pauseAccepting();
  std::optional<QString> cachePathFor(const AudioInfo& song) const;
  void forgetStreamsOfOtherServers(const std::weak_ptr<const void>& current);

  AudioProxyConfig config_;
  QTcpServer server_;
  QHash<QString, Stream> streams_;
  // Tokens, oldest first.
  std::deque<QString> streamOrder_;
  // Oldest first.
  QList<AudioProxyConnection*> connections_;
  // The answers under way that the server produces as it sends them, per song.
  QHash<QString, int> producing_;
  QHash<QString, TextPair> failures_;
};

// The address path of a token.
QString proxyPathOf(const QString& token);
// The text with every proxy token in it replaced by "******" (libmpv quotes the addresses it
// fails to open, and a token opens its stream to anyone on this computer).
QString maskedProxyTokens(QString text);

}  // namespace lirafon
