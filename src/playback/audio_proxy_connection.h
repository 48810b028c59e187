#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

#include "playback/audio_cache_tee.h"
#include "playback/audio_proxy.h"
#include "playback/audio_proxy_headers.h"

class QNetworkReply;
class QTcpSocket;

namespace lirafon {

// One request of the player through the proxy: read its head, check it, relay the server's
// answer and, for a whole-body 200, copy it into the cache. Answers with "Connection: close"
// and ends after one request, so a body needs neither a length nor chunks. When the player
// leaves while the cache copy runs, the body is still read to its end into the file.
class AudioProxyConnection : public QObject {
  Q_OBJECT

 public:
  AudioProxyConnection(AudioProxy& proxy, QTcpSocket* socket);
  ~AudioProxyConnection() override;

 private:
  void readHead();
  void handle(const ProxyRequestHead& head);
  void refuse(int status, const QByteArray& reason);
  void answerHeaders();
  void relay();
  void finishRelay();
  void playerLeft();
  void endIfDone();
  QString serverErrorText() const;
  void logLine(int status, bool failed);

  AudioProxy& proxy_;
  QTcpSocket* socket_;
  bool playerGone_ = false;
  QByteArray head_;
  bool headRead_ = false;
  QString method_;
  std::optional<AudioInfo> song_;
  HttpHeaders mediaHeaders_;
  bool wholeBody_ = false;
  QUrl base_;
  QUrl target_;
  QNetworkReply* reply_ = nullptr;
  bool headersSent_ = false;
  int status_ = 0;
  std::unique_ptr<AudioCacheTee> tee_;
  QElapsedTimer elapsed_;
};

}  // namespace lirafon
