#pragma once

#include <QtGlobal>

#include <optional>

#include "core/records/text_map.h"

namespace lirafon {

// The colours that a detail page takes from a cover (32-bit ARGB).
struct PageColors {
  bool isDark = false;
  std::optional<quint32> backgroundColor;
  std::optional<quint32> titleColor;
  std::optional<quint32> primaryColor;

  // "isDark", "backgroundColor", "titleColor", "primaryColor"; colours as unsigned decimals.
  TextMap toMap() const;
};

}  // namespace lirafon
