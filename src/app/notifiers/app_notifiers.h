#pragma once

#include <QObject>

#include <functional>
#include <typeindex>
#include <unordered_map>

namespace lirafon {

// The app-wide notifiers of the main window, looked up by their type. Each is created the first
// time it is looked up (not when the shell is built), by the factory set for its type or else
// as `new T(parent)`, and lives as long as this context: the window shell owns it.
class AppNotifiers : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  template <typename T>
  T& get() {
    QObject*& slot = notifiers_[typeid(T)];
    if (slot == nullptr) {
      const auto factory = factories_.find(typeid(T));
      slot = factory != factories_.end() ? factory->second(*this) : new T(this);
      slot->setParent(this);
    }
    return *static_cast<T*>(slot);
  }

  template <typename T>
  bool has() const {
    return notifiers_.contains(typeid(T));
  }

  // How the notifier of type T is made when it is first looked up; for notifiers that need more
  // than their parent, or a subscription only the layer above knows.
  template <typename T>
  void setFactory(std::function<T*(AppNotifiers&)> factory) {
    factories_[typeid(T)] = [factory = std::move(factory)](AppNotifiers& notifiers) -> QObject* {
      return factory(notifiers);
    };
  }

 private:
  std::unordered_map<std::type_index, QObject*> notifiers_;
  std::unordered_map<std::type_index, std::function<QObject*(AppNotifiers&)>> factories_;
};

// The notifiers of the main window's shell; its set-up installs them, and pages look up their
// notifiers here. Null while no main window exists.
AppNotifiers* appNotifiers();
void setAppNotifiers(AppNotifiers* notifiers);

}  // namespace lirafon
