#include "ui/common/page_host.h"

#include <QPointer>

namespace lirafon {

namespace {

QPointer<PageHost>& installed() {
  static QPointer<PageHost> host;
  return host;
}

}  // namespace

void PageHost::install(PageHost* host) {
  installed() = host;
}

PageHost* PageHost::current() {
  return installed();
}

}  // namespace lirafon
