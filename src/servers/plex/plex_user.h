#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

#include "servers/xml_element.h"

namespace lirafon {

// The viewing preferences of a Plex account (the "profile" element of the sign-in answer).
struct PlexUserSettings {
  bool autoSelectAudio = false;
  bool autoSelectSubtitle = false;
  QString defaultAudioLanguage;
  QString defaultSubtitleLanguage;
  bool defaultSubtitleAccessibility = false;
  bool defaultSubtitleForced = false;
  bool watchedIndicator = false;
};

// The signed-in Plex account, read from the root of the account service's sign-in answer. Held
// in memory only: `authToken` is the account's secret, which the credentials keep as their
// token in the secure store.
struct PlexUser {
  qint64 id = 1;
  QString authToken;
  QDateTime rememberExpiresAt;
  bool anonymous = false;
  bool guest = false;
  QDateTime joinedAt;
  QString locale;
  QString country;
  bool isProtected = false;
  bool restricted = false;
  std::optional<QString> email;
  bool emailOnlyAuth = false;
  bool mailingListActive = false;
  QString mailingListStatus;
  bool experimentalFeatures = false;
  std::optional<QString> friendlyName;
  QString thumb;
  QString title;
  QString username;
  QString uuid;
  bool hasPassword = false;
  bool twoFactorEnabled = false;
  bool home = false;
  bool homeAdmin = false;
  qint64 homeSize = 1;
  qint64 maxHomeSize = 15;
  std::optional<PlexUserSettings> profile;
};

// Throws XmlFormatError when "id", "homeSize" or "maxHomeSize" is not an integer.
PlexUser plexUserFromXml(const XmlElement& root);

}  // namespace lirafon
