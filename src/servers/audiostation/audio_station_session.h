#pragma once

#include <QString>
#include <QStringList>

#include "core/records/json_reader.h"
#include "core/registry/audio_station_token.h"
#include "core/registry/server_credentials.h"

namespace lirafon {

// The session of a successful sign-in answer's "data": "sid" (required) and the device token
// of a trusted device, which DSM 6 names "did" and DSM 7 "device_id" (absent when the server
// gave none). RecordReadError when "sid" is missing or a member is not a text.
AudioStationToken sessionOfSignIn(const OrderedJson& data);

// The cookie text of an answer's "set-cookie" values, in the order received: the name=value
// part of each (the text before its first ";", the whole value when it has none), each
// followed by ";", nothing between them.
QString cookieTextOf(const QStringList& setCookies);

// What one successful sign-in or refresh leaves in the credentials: its session id always
// (cover and stream addresses carry it, so an older one would make them fail), its device
// token when it gave one, and with cookies: the cookie text, the pending two-factor token
// cleared. A verification code that the sign-in sent is spent and cleared. True when anything
// stored changed.
struct SignInOutcome {
  AudioStationToken session;
  QStringList setCookies;
  // The verification code the request carried, if any.
  std::optional<QString> sentCode;
};
bool keepSignIn(ServerCredentials& credentials, const SignInOutcome& outcome);

}  // namespace lirafon
