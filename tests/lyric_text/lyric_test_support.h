#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

#include "core/settings/app_settings.h"
#include "core/settings/theme_settings.h"

// Readable gtest output for Qt texts (found by argument-dependent lookup in the global namespace).
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '[';
  for (const QString& text : texts) {
    PrintTo(text, out);
    *out << ", ";
  }
  *out << ']';
}

namespace lirafon::testing {

// Sets the theme settings' `ignoreEmptyLine`, which every lyric parse reads, for one scope.
class IgnoreEmptyLineScope {
 public:
  explicit IgnoreEmptyLineScope(bool ignore) : previous_(appSettings().themeSettings().ignoreEmptyLine) {
    appSettings().themeSettings().ignoreEmptyLine = ignore;
  }
  ~IgnoreEmptyLineScope() { appSettings().themeSettings().ignoreEmptyLine = previous_; }
  IgnoreEmptyLineScope(const IgnoreEmptyLineScope&) = delete;
  IgnoreEmptyLineScope& operator=(const IgnoreEmptyLineScope&) = delete;

 private:
  bool previous_;
};

}  // namespace lirafon::testing
