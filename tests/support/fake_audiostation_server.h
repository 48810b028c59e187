#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

#include "support/fake_http_server.h"

namespace lirafon::testing {

// The parameters of one web API call: the form fields of a POST, the query of a GET.
struct ApiCallParams {
  QList<std::pair<QString, QString>> fields;

  std::optional<QString> value(const QString& name) const;
  bool has(const QString& name) const { return value(name).has_value(); }
  QStringList names() const;
};

ApiCallParams apiCallParams(const ReceivedRequest& request);

// A DiskStation running Audio Station on the loopback fake. It answers like DSM: the API list
// of "webapi/query.cgi", the sign-in of "SYNO.API.Auth" (with a session cookie, a verification
// code where one is required and a device token for a trusted device), "webman/pingpong.cgi",
// and every other API at its listed path, answered from the scripts of `answer`. It checks what
// the client sends: an API call needs "api", "method" and "version", a POST needs a form body,
// and every call but the API list and the sign-in needs the cookie of the current session
// (otherwise DSM's error 119, "session not found"). Everything a client got wrong is listed in
// `problems`.
class FakeAudioStationServer {
 public:
  using Json = nlohmann::ordered_json;
  using Handler = std::function<FakeAnswer(const ApiCallParams&)>;

  FakeAudioStationServer(QString username, QString password);

  QString baseUrl() const { return http_.baseUrl(); }
  FakeHttpServer& http() { return http_; }

  // The API list no longer names `api`.
  void removeApi(const QString& api);
  // A sign-in from a device without this server's device token needs `code`.
  void requireCode(QString code);
  // DSM 6 names the device token "did", DSM 7 "device_id".
  void nameDeviceToken(QString member) { deviceTokenMember_ = std::move(member); }
  // Requests with the current session's cookie get status 401 from now on.
  void expireSession();

  // A successful answer {"success": true, "data": data} to `method` of `api`.
  void answer(const QString& api, const QString& method, Json data);
  void answerError(const QString& api, const QString& method, int code);
  void answerRaw(const QString& api, const QString& method, FakeAnswer answer);
  void answerWith(const QString& api, const QString& method, Handler handler);

  // Every call of `method` of `api`, in order.
  QList<ApiCallParams> callsOf(const QString& api, const QString& method) const;
  QList<ReceivedRequest> requestsOf(const QString& api, const QString& method = {}) const;
  // The session id and device token the last successful sign-in gave; empty before.
  QString sid() const { return sid_; }
  QString deviceToken() const { return deviceToken_; }
  QString twoFactorToken() const { return twoFactorToken_; }
  const QStringList& problems() const { return problems_; }

  static FakeAnswer json(const Json& body, int status = 200);
  static FakeAnswer success(const Json& data);
  static FakeAnswer failure(int code, const Json& errors = nullptr);

 private:
  FakeAnswer route(const ReceivedRequest& request);
  FakeAnswer apiList(const ReceivedRequest& request);
  FakeAnswer signIn(const ApiCallParams& params);
  FakeAnswer signedIn(bool trusted);
  FakeAnswer apiCall(const ReceivedRequest& request, const QString& api);
  QString pathOf(const QString& api) const;
  void problem(const QString& text) { problems_.append(text); }

  FakeHttpServer http_;
  QString username_;
  QString password_;
  QHash<QString, QString> apiPaths_;
  std::optional<QString> requiredCode_;
  QString deviceTokenMember_ = QStringLiteral("device_id");
  QHash<QString, Handler> handlers_;
  QString sid_;
  QString deviceToken_;
  QString twoFactorToken_;
  QSet<QString> expiredSids_;
  int sessions_ = 0;
  QStringList problems_;
};

}  // namespace lirafon::testing
