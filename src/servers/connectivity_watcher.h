#pragma once

#include <QList>
#include <QObject>

#include <functional>

#include "servers/network_type.h"

namespace lirafon {

// The platform's stream of connectivity changes (QNetworkInformation), each given as a list
// of NetworkType results. Without a usable backend it reports one change of "other", so that
// the program counts as online.
class ConnectivityWatcher : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<void(const QList<NetworkType>&)>;

  // Reports the present state once, from the event loop, then every change.
  explicit ConnectivityWatcher(Handler handler, QObject* parent = nullptr);

 private:
  void report();

  Handler handler_;
};

}  // namespace lirafon
