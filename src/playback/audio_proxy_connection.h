#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

#include "playback/audio_cache_tee.h"
#include "playback/audio_proxy.h"
#include "playback/audio_proxy_headers.h"
#include "servers/http_response.h"

class QNetworkReply;
class QTcpSocket;

namespace lirafon {

// One request of the player through the proxy: read its head within the proxy's deadline, check
// it, relay the server's answer and, for a whole-body 200 of announced length that is audio (not
// a server's message), copy it into the cache. Answers with "Connection: close" and ends after
// one request, so a body needs neither a length nor chunks. When the player leaves while the
// cache copy runs, the body is still read, up to its announced length, into the file.
class AudioProxyConnection : public QObject {
  Q_OBJECT

 public:
  AudioProxyConnection(AudioProxy& proxy, QTcpSocket* socket);
  ~AudioProxyConnection() override;

  // Connected, and its request not complete yet.
  bool waitsForRequest() const { return !headRead_; }

 private:
  void readHead();
  void handle(const ProxyRequestHead& head);
  void refuse(int status, const QByteArray& reason);
  void answerHeaders();
  void openCacheCopy();
  void relay();
  // Hands on what the server sent so far; `toTheEnd` also past the player's backpressure.
  void relayAvailable(bool toTheEnd);
  void finishRelay();
  // Whether the finished cache copy is the song's whole file (see incompleteness).
  bool keepsCacheCopy() const;
  void playerLeft();
  void endIfDone();
  QString serverErrorText() const;
  void logLine(int status, bool failed);
  // The server's answer arrives as it produces it (see AudioProxy::isProducing), or no more.
  void setProducing(bool producing);

  AudioProxy& proxy_;
  QTcpSocket* socket_;
  QTimer headDeadline_;
  bool playerGone_ = false;
  QByteArray head_;
  bool headRead_ = false;
  QString method_;
  std::optional<AudioProxy::Stream> stream_;
  bool wholeBody_ = false;
  QUrl base_;
  QUrl target_;
  QNetworkReply* reply_ = nullptr;
  bool headersSent_ = false;
  bool producing_ = false;
  int status_ = 0;
  // The server's status and headers as they came, for the check of the cache copy.
  HttpResponse answer_;
  std::unique_ptr<AudioCacheTee> tee_;
  QElapsedTimer elapsed_;
};

}  // namespace lirafon
