#pragma once

#include <QObject>

#include "core/settings/library_settings.h"

namespace lirafon {

// Holds the library group so that the screens showing its state hear when it changes.
class LibrarySettingsNotifier : public QObject {
  Q_OBJECT

 public:
  explicit LibrarySettingsNotifier(LibrarySettings value = {}, QObject* parent = nullptr);

  LibrarySettings& value();
  const LibrarySettings& value() const;
  void setValue(LibrarySettings value);
  // Tells the listeners that the group was changed in place.
  void notifyChanged();

 signals:
  void changed();

 private:
  LibrarySettings value_;
};

}  // namespace lirafon
