#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "support/fake_http_server.h"
#include "support/fake_plex_account_server.h"

namespace lirafon::testing {

// A Plex Media Server on the loopback fake. Every scripted path answers only a request that
// carries the accepted token, in the "X-Plex-Token" header with the client's identity headers
// or in the query member of that name; any other gets 401 with the server's HTML page, as a
// real server does. A request with the token header but wrong identity headers is listed in
// `problems`. The root path answers with the server's identity document.
class FakePlexMediaServer {
 public:
  FakePlexMediaServer(QString token, PlexClientIdentity identity);

  QString baseUrl() const { return http_.baseUrl(); }
  FakeHttpServer& http() { return http_; }
  void acceptToken(QString token) { token_ = std::move(token); }

  // A media container holding `children` (XML text), with extra root attributes.
  static QByteArray container(const QByteArray& children, const QByteArray& attributes = {});
  // Answers `path` (e.g. "/library/sections") for any method, behind the token check.
  void answer(const QString& path, FakeAnswer answer);
  void answer(const QString& path, FakeHttpServer::Handler handler);
  void answerContainer(const QString& path, const QByteArray& children, const QByteArray& attributes = {});
  // Answers in turn; the last one repeats.
  void answerSequence(const QString& path, QList<FakeAnswer> answers);

  QList<ReceivedRequest> requestsTo(const QString& path) const { return http_.requestsTo(path); }
  int countOf(const QString& path) const { return http_.countOf(path); }
  const QList<ReceivedRequest>& requests() const { return http_.requests(); }
  const QStringList& problems() const { return problems_; }

 private:
  FakeAnswer checked(const ReceivedRequest& request, const FakeAnswer& answer);
  FakeAnswer checked(const ReceivedRequest& request, const FakeHttpServer::Handler& handler);

  FakeHttpServer http_;
  QString token_;
  PlexClientIdentity identity_;
  QStringList problems_;
};

}  // namespace lirafon::testing
