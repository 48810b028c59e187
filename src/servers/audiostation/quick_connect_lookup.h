#pragma once

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

#include "servers/audiostation/quick_connect_info.h"
#include "servers/http_request.h"

namespace lirafon {

class HttpClient;

// Synology's QuickConnect directory, the default of the directory setting.
inline constexpr const char* kQuickConnectDirectory = "https://global.quickconnect.to/";

// A directory reply that names another directory ("sites") is followed at most this often.
inline constexpr int kMaxQuickConnectSiteHops = 3;

// How the QuickConnect requests of one service go out: on its client (which must outlive the
// requests) with its request extras, to the directory's address. The sites and the control host
// that replies name are asked with the directory's scheme; certificate errors are never
// ignored.
struct QuickConnectRoute {
  HttpClient* client = nullptr;
  RequestExtras extras;
  QUrl directory;
};

// The server of `qcId` as the directory knows it: a reply naming another directory leads there
// (within the directory's own domain, at most kMaxQuickConnectSiteHops times); a connected
// server without a relay leads to a tunnel request at its control host. None on any failure,
// printed to the console.
QCoro::Task<std::optional<QuickConnectInfo>> lookupQuickConnect(QuickConnectRoute route, QString qcId);

// Asks the control host for a relay tunnel to `qcId`. None on any failure, printed to the
// console.
QCoro::Task<std::optional<QuickConnectInfo>> requestQuickConnectTunnel(QuickConnectRoute route, QString qcId,
                                                                       QString controlHost);

}  // namespace lirafon
