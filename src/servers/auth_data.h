#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include "core/enums.h"
#include "core/registry/server_credentials.h"
#include "servers/http_headers.h"

namespace lirafon {

// The platform this client names to the servers and directories that ask for one.
inline const QString kClientPlatform = QStringLiteral("Linux");

// The sign-in body of the kind for these credentials, members in the kind's order. Throws
// std::logic_error when the credentials belong to no profile or the profile to no registry.
nlohmann::ordered_json buildLoginBody(const ServerCredentials& credentials, MusicServerType kind);

// The headers that authenticate every later request of the kind (possibly none). Throws as
// buildLoginBody.
HttpHeaders buildAuthHeaders(const ServerCredentials& credentials, MusicServerType kind);

// The text's UTF-8 bytes, each as two lower-case hexadecimal digits. The legacy Subsonic
// password form; for printable ASCII this is the same as one digit pair per UTF-16 unit, and
// unlike that form it can be decoded for every other character.
QString hexOfCodeUnits(const QString& text);

}  // namespace lirafon
