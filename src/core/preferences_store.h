#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

class QSettings;

namespace lirafon {

// A stored value that is not of the type asked for.
class PreferencesValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The persistent key-value store of text and integer values (an INI file). Reads come from
// an in-memory copy; a write changes that copy at once and reaches the file later. When the
// file cannot be opened, every read finds nothing and every write does nothing.
class PreferencesStore {
 public:
  explicit PreferencesStore(const QString& filePath);
  ~PreferencesStore();

  bool isOpen() const;
  QString filePath() const;

  std::optional<QString> text(const QString& key) const;
  // Throws PreferencesValueError when the stored value is not an integer.
  std::optional<qint64> integer(const QString& key) const;
  void setText(const QString& key, const QString& value);
  void setInteger(const QString& key, qint64 value);
  void remove(const QString& key);
  // Writes pending changes to the file now.
  void sync();

 private:
  std::unique_ptr<QSettings> settings_;
};

// "lirafon.ini" in the user's config dir (AppConfigLocation).
QString defaultPreferencesPath();

// Opens the process-wide store on the file (start-up: the default path; tests: a temp file),
// replacing the one open before.
PreferencesStore& openPreferencesStore(const QString& filePath = defaultPreferencesPath());

// The process-wide store; opens the default file on first use when start-up has not.
PreferencesStore& preferencesStore();

}  // namespace lirafon
