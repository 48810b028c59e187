#include "app/window/app_key_handler.h"

#include <QKeyEvent>

#include "app/notifiers/now_playing_visibility.h"
#include "app/routes/navigator.h"

namespace lirafon {

void AppKeyHandler::onKey(const QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress) {
    return;
  }
  if (event.modifiers().testFlag(Qt::AltModifier)) {
    if (event.key() == Qt::Key_Left) {
      navigator_.pop();
    } else if (event.key() == Qt::Key_Space) {
      showNowPlaying();
    }
  } else if (event.key() == Qt::Key_Search && navigator_.current().pattern == QStringLiteral("/")) {
    navigator_.push(QStringLiteral("/search"));
  }
}

}  // namespace lirafon
