#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "core/enums.h"

namespace lirafon {

class SettingsRow;

// A row that shows a check mark at its right while it is the current choice; a tap picks it.
SettingsRow* checkRow(const QString& title, bool checked, std::function<void()> onPick,
                      const std::optional<QString>& description = std::nullopt);

// One check row per quality the current server offers, best first, titled with its label; the
// row of `current` is checked (none when the server does not offer it).
QList<SettingsRow*> qualityRows(AudioQuality current, std::function<void(AudioQuality)> onPick);

}  // namespace lirafon
