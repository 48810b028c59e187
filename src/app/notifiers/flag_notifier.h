#pragma once

#include <QObject>

namespace lirafon {

// A notifier of one flag: `changed` after each real change of its value.
class FlagNotifier : public QObject {
  Q_OBJECT

 public:
  explicit FlagNotifier(bool value = false, QObject* parent = nullptr) : QObject(parent), value_(value) {}

  bool value() const { return value_; }
  void setValue(bool value);

 signals:
  void changed();

 private:
  bool value_;
};

}  // namespace lirafon
