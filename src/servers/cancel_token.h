#pragma once

#include <QObject>

#include <memory>

namespace lirafon {

class CancelSignal : public QObject {
  Q_OBJECT

 public:
  bool cancelled = false;

 signals:
  void triggered();
};

// Shared by the code that may give up on a request and the request itself; copies refer to
// the same state. Cancelling aborts every request that carries the token, now or later.
class CancelToken {
 public:
  CancelToken();

  void cancel();
  bool isCancelled() const;
  CancelSignal* signal() const { return state_.get(); }

 private:
  std::shared_ptr<CancelSignal> state_;
};

}  // namespace lirafon
