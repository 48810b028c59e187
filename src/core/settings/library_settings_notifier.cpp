/*
 * Holds the library group in memory and emits changed() on a whole replacement or when told of an
 * in-place edit.
 */
#include "core/settings/library_settings_notifier.h"

namespace lirafon {

LibrarySettingsNotifier::LibrarySettingsNotifier(LibrarySettings value, QObject* parent)
    : QObject(parent), value_(std::move(value)) {}

// Editing through this reference emits nothing: call notifyChanged() afterwards.
LibrarySettings& LibrarySettingsNotifier::value() {
  return value_;
}

const LibrarySettings& LibrarySettingsNotifier::value() const {
  return value_;
}

// Emits even when the new group equals the old one.
void LibrarySettingsNotifier::setValue(LibrarySettings value) {
  value_ = std::move(value);
  emit changed();
}

void LibrarySettingsNotifier::notifyChanged() {
  emit changed();
}

}  // namespace lirafon
