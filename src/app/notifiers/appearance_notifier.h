#pragma once

#include <QObject>

namespace lirafon {

// Through it the shell and the pages ask whether the appearance is dark: for the default theme
// (always dark) and the dark theme, and for the system theme on a dark desktop.
class AppearanceNotifier : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Reads the theme settings at each call.
  bool isDark() const;

 signals:
  void changed();
};

}  // namespace lirafon
