/*
 * Flattens a page's colours into a map of texts, where a colour that is not set stays as an entry
 * without a value.
 */
#include "core/records/page_colors.h"

namespace lirafon {
namespace {

// Decimal, not hexadecimal: opaque black, 0xFF000000, becomes "4278190080".
std::optional<QString> colorText(const std::optional<quint32>& color) {
  return color ? std::optional(QString::number(*color)) : std::nullopt;
}

}  // namespace

TextMap PageColors::toMap() const {
  return {
      {QStringLiteral("isDark"), isDark ? QStringLiteral("true") : QStringLiteral("false")},
      {QStringLiteral("backgroundColor"), colorText(backgroundColor)},
      {QStringLiteral("titleColor"), colorText(titleColor)},
      {QStringLiteral("primaryColor"), colorText(primaryColor)},
  };
}

}  // namespace lirafon
