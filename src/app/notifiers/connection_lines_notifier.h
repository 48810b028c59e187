#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include "core/registry/host_info.h"

namespace lirafon {

// The current server's addresses, keyed by their text, taken once at creation from the current
// server profile (empty without one); the connection-lines page edits the list. Notifies on
// every connectServer and loadingData task event and every host switch, so that the lines show
// which address answers.
class ConnectionLinesNotifier : public QObject {
  Q_OBJECT

 public:
  using Lines = QList<QPair<QString, HostInfo>>;

  explicit ConnectionLinesNotifier(QObject* parent = nullptr);

  Lines& lines() { return lines_; }
  const Lines& lines() const { return lines_; }

 signals:
  void changed();

 private:
  Lines lines_;
};

}  // namespace lirafon
