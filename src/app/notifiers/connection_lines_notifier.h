#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/registry/host_info.h"

namespace lirafon {

class ServerManager;
class ServerRegistry;

// The current server's addresses, taken at creation from the current server profile (empty
// without one) and again on `reload`; the connection-lines page edits the list through the
// operations here, which keep the profile's hosts and the stored registry in step. Notifies on
// every connectServer and loadingData task event and every host switch, so that the lines show
// which address answers.
class ConnectionLinesNotifier : public QObject {
  Q_OBJECT

 public:
  // A line's key is its own for the notifier's life: an edited address keeps its key, and a line
  // added with an address another line once had gets a new one, so a key never names two lines.
  using Line = QPair<int, HostInfo>;
  using Lines = QList<Line>;

  // Over the process's server manager.
  explicit ConnectionLinesNotifier(QObject* parent = nullptr);
  ConnectionLinesNotifier(ServerManager& servers, QObject* parent = nullptr);

  const Lines& lines() const { return lines_; }
  // The lines of the registry's current server once more (after a sign-in), then notifies.
  void reload(const ServerRegistry* registry);
  // The hosts of the lines in the order shown.
  QList<HostInfo> hosts() const;
  // The address the current server is reached at; empty without a current server.
  QString hostInUse() const;

  // While a row is dragged over another: the dragged line takes the other's place on screen;
  // nothing is stored yet. Always true.
  bool moveHost(int draggedKey, int targetKey);
  // When the drag ends: the order shown becomes the stored order, the address in use staying in
  // use. Without a current server the order stays on screen only.
  void commitHostOrder(int draggedKey);
  // False for the address in use, for the last address and for one sign-in found by itself.
  bool deleteHost(const QString& url);
  // A line the user typed (the address normalised already); false without a current server
  // and for an address the server already has.
  bool addHost(const QString& url);
  // False without a current server, for the address in use, when no line has the old address
  // and when another line already has the new one.
  bool editHost(const QString& oldUrl, const QString& newUrl);
  // Whether `switchHost` would try anything: a current server, and another address than the
  // one in use.
  bool canSwitchTo(const HostInfo& host) const;
  // Makes the line the address in use once it answered there, storing the order shown; true on
  // success. A failure changes neither the address in use nor the stored order.
  QCoro::Task<bool> switchHost(HostInfo host);

 signals:
  void changed();

 private:
  Line newLine(const HostInfo& host);
  Lines linesOf(const ServerRegistry* registry);

  ServerManager& servers_;
  int nextKey_ = 0;
  Lines lines_;
};

}  // namespace lirafon
