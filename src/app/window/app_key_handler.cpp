#include "app/window/app_key_handler.h"

#include <QShortcut>
#include <QWidget>

#include "app/notifiers/now_playing_visibility.h"
#include "app/routes/navigator.h"

namespace lirafon {

AppKeyHandler::AppKeyHandler(QWidget& content, Navigator& navigator) : QObject(&content), navigator_(navigator) {
  const auto add = [&content](const QKeySequence& keys, auto action) {
    auto* shortcut = new QShortcut(keys, &content);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, &content, action);
  };
  add(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { navigator_.pop(); });
  add(QKeySequence(Qt::ALT | Qt::Key_Space), [] { showNowPlaying(); });
  add(QKeySequence(Qt::Key_Search), [this] { openSearchFromHome(); });
}

void AppKeyHandler::openSearchFromHome() {
  if (navigator_.current().pattern == QStringLiteral("/")) {
    navigator_.push(QStringLiteral("/search"));
  }
}

}  // namespace lirafon
