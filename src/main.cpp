#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Lirafon");
  QApplication::setApplicationVersion(LIRAFON_VERSION);

  QMainWindow window;
  window.setWindowTitle("Lirafon");
  window.setMinimumSize(1000, 600);
  window.resize(1000, 600);
  window.show();
  return QApplication::exec();
}
