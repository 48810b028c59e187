#include <QApplication>

#include "app/start_up.h"
#include "ui/view_set_up.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  lirafon::registerViews();
  return lirafon::runMainWindow();
}
