#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

#include "servers/cancel_token.h"
#include "servers/http_exchange.h"
#include "servers/request_error.h"

namespace lirafon {

class PartFile;

// Why a reply was ended early, as the request's error tells it.
struct ReplyFailure {
  RequestErrorKind kind;
  QString message;
};

// The message of a request ended by a timeout or a cancel.
QString interruptionText(RequestErrorKind kind, ExchangeTimeouts timeouts);

// Watches one reply: the connect and transfer timers, the cancel token, the limit of a body
// read into memory (kMaxAnswerBodyBytes), and the file of a download, into which the body of
// a 2xx answer goes. Whatever ends the reply early is kept in `failure`; `ended` tells that
// the reply finished or is gone.
//
// The watch lives in the exchange's frame, while the reply lives on until its deferred delete
// and the cancel token as long as any request holds it: every connection the watch makes ends
// with it, and it hands the reply over to its deferred delete itself.
class ReplyWatch : public QObject {
  Q_OBJECT

 public:
  // `download` outlives the watch; none keeps every body in memory.
  ReplyWatch(QNetworkReply* reply, const HttpRequest& request, ExchangeTimeouts timeouts, PartFile* download);
  ~ReplyWatch() override;

  void start();
  bool hasEnded() const { return ended_; }
  // Null once the reply is gone with its network.
  QNetworkReply* reply() const { return reply_; }
  // The body read into memory, with what was still waiting in the reply.
  QByteArray finish();

  std::optional<ReplyFailure> failure;

 signals:
  void ended();

 private:
  template <typename Sender, typename Signal, typename Slot>
  void watch(Sender* sender, Signal signal, Slot slot) {
    connections_.push_back(connect(sender, signal, this, std::move(slot)));
  }

  void arm(QTimer& timer, std::chrono::milliseconds timeout, RequestErrorKind kind);
  void reachedServer();
  void startTransferTimer();
  void touch();
  bool writesToFile() const;
  void onMetaData();
  void takeAvailable();
  void fail(ReplyFailure reason);
  void end();

  QPointer<QNetworkReply> reply_;
  std::optional<CancelToken> cancelToken_;
  std::function<void(qint64, qint64)> onReceiveProgress_;
  ExchangeTimeouts timeouts_;
  PartFile* download_;
  QTimer connectTimer_;
  QTimer transferTimer_;
  QByteArray body_;
  bool ended_ = false;
  std::vector<QMetaObject::Connection> connections_;
};

}  // namespace lirafon
