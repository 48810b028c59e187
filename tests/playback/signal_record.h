#pragma once

#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QVariant>

#include <chrono>
#include <memory>

namespace lirafon::testing {

// Every emission of one signal, with its arguments; `wait` runs the loop until the next one.
class SignalRecord : public QObject {
 public:
  template <typename Sender, typename... Args>
  SignalRecord(const Sender* sender, void (Sender::*signal)(Args...)) {
    connect(sender, signal, this, [this](Args... args) {
      emissions_.append(QVariantList{QVariant::fromValue(std::decay_t<Args>(args))...});
      if (loop_) {
        loop_->quit();
      }
    });
  }

  // True when a new emission came within the limit.
  bool wait(int milliseconds = 5000) {
    const qsizetype before = emissions_.size();
    QEventLoop loop;
    loop_ = &loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    loop_ = nullptr;
    return emissions_.size() > before;
  }

  // True when there are at least `count` emissions, waiting within the limit for them.
  bool reach(qsizetype count, int milliseconds = 5000) {
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(milliseconds);
    while (emissions_.size() < count && limit.isActive()) {
      wait(static_cast<int>(limit.remainingTime()));
    }
    return emissions_.size() >= count;
  }

  qsizetype count() const { return emissions_.size(); }
  bool isEmpty() const { return emissions_.isEmpty(); }
  const QVariantList& first() const { return emissions_.first(); }
  const QList<QVariantList>& all() const { return emissions_; }

 private:
  QList<QVariantList> emissions_;
  QEventLoop* loop_ = nullptr;
};

}  // namespace lirafon::testing
