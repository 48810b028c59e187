/*
 * Turns the data of a sign-in answer into a session and merges it into the stored credentials.
 * Callers build a SignInOutcome from sessionOfSignIn and the raw set-cookie values; keepSignIn
 * then compares old and new values while writing, so its result tells whether the credentials need
 * storing again.
 */
#include "servers/audiostation/audio_station_session.h"

namespace lirafon {

AudioStationToken sessionOfSignIn(const OrderedJson& data) {
  const JsonReader reader(data, "Audio Station sign-in data");
  AudioStationToken session;
  session.sid = reader.text("sid");
  session.did = reader.optionalText("did");
  if (!session.did) {
    session.did = reader.optionalText("device_id");
  }
  return session;
}

QString cookieTextOf(const QStringList& setCookies) {
  QString text;
  for (const QString& value : setCookies) {
    text += value.section(QLatin1Char(';'), 0, 0).trimmed() + QLatin1Char(';');
  }
  return text;
}

namespace {

// Assigns only on a difference, so that writing the same value again does not count as a change.
template <typename T>
bool replaced(T& field, const T& value) {
  if (field == value) {
    return false;
  }
  field = value;
  return true;
}

}  // namespace

bool keepSignIn(ServerCredentials& credentials, const SignInOutcome& outcome) {
  bool changed = false;
  if (!credentials.audioStationToken) {
    credentials.audioStationToken = outcome.session;
    changed = true;
  } else {
    // `|=` does not short-circuit: each replacement runs even when an earlier one already set
    // `changed`.
    changed |= replaced(credentials.audioStationToken->sid, outcome.session.sid);
    // An answer without a device token leaves the stored one in place.
    if (outcome.session.did) {
      changed |= replaced(credentials.audioStationToken->did, outcome.session.did);
    }
  }
  if (!outcome.setCookies.isEmpty()) {
    changed |= replaced(credentials.token, std::optional<QString>());
    changed |= replaced(credentials.cookies, std::optional<QString>(cookieTextOf(outcome.setCookies)));
  }
  // A code entered while the request was under way differs from the sent one and stays for the
  // next sign-in.
  if (outcome.sentCode && credentials.otpCode == outcome.sentCode) {
    credentials.otpCode.reset();
    changed = true;
  }
  return changed;
}

}  // namespace lirafon
