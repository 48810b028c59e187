#include "app/notifiers/app_notifiers.h"

#include <QPointer>

namespace lirafon {
namespace {

QPointer<AppNotifiers>& current() {
  static QPointer<AppNotifiers> notifiers;
  return notifiers;
}

}  // namespace

AppNotifiers* appNotifiers() {
  return current().data();
}

void setAppNotifiers(AppNotifiers* notifiers) {
  current() = notifiers;
}

}  // namespace lirafon
