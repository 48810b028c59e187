#include "app/window/after_first_frame.h"

#include <QObject>

#include <memory>
#include <utility>

#include "app/notifiers/flag_notifier.h"
#include "app/window/main_window.h"

namespace lirafon {

namespace {

// `build`, run by the first of its callers; the others then find nothing left to run.
std::function<void()> onceOf(std::function<void()> build) {
  auto pending = std::make_shared<std::function<void()>>(std::move(build));
  return [pending] {
    if (const std::function<void()> run = std::exchange(*pending, nullptr)) {
      run();
    }
  };
}

void buildWhenWanted(QObject& context, FlagNotifier& wanted, const std::function<void()>& buildOnce) {
  QObject::connect(&wanted, &FlagNotifier::changed, &context, [buildOnce, &wanted] {
    if (wanted.value()) {
      buildOnce();
    }
  });
}

}  // namespace

void buildAfterFirstFrame(MainWindow& window, FlagNotifier& wanted, std::function<void()> build) {
  if (wanted.value() || window.painted()) {
    build();
    return;
  }
  const std::function<void()> buildOnce = onceOf(std::move(build));
  QObject::connect(&window, &MainWindow::firstPainted, &window, buildOnce, Qt::SingleShotConnection);
  buildWhenWanted(window, wanted, buildOnce);
}

void buildWhenFirstWanted(QObject& context, FlagNotifier& wanted, std::function<void()> build) {
  if (wanted.value()) {
    build();
    return;
  }
  buildWhenWanted(context, wanted, onceOf(std::move(build)));
}

}  // namespace lirafon
