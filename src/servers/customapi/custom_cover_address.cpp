#include "servers/customapi/custom_cover_address.h"

#include "core/text_format.h"
#include "servers/uri_component.h"

namespace lirafon {

std::optional<QString> customCoverAddress(const std::optional<QString>& coverUrl, CoverType kind,
                                          const QString& artist, const std::optional<QString>& album) {
  if (!coverUrl || isNullOrBlank(*coverUrl)) {
    return std::nullopt;
  }
  QString address = *coverUrl;
  if (address.endsWith(QLatin1Char('/'))) {
    address.chop(1);
  }
  address += QStringLiteral("?artist=") + uriComponent(artist);
  if (kind == CoverType::album) {
    address += QStringLiteral("&album=") + uriComponent(album.value_or(QString()));
  }
  return address;
}

}  // namespace lirafon
