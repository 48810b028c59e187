/*
 * Turns the XML answer of a Plex sign-in into a PlexUser, one attribute at a time through
 * PlexAttributes. The root's attributes fill the account, and settingsFromXml does the same for
 * the child element with the viewing preferences. The user is a local value, so when a malformed
 * number throws, the half-filled account is dropped and the caller gets none.
 */
#include "servers/plex/plex_user.h"

#include "servers/plex/plex_attributes.h"

namespace lirafon {

namespace {

PlexUserSettings settingsFromXml(const XmlElement& element) {
  const PlexAttributes a(element);
  PlexUserSettings settings;
  settings.autoSelectAudio = a.flag(u"autoSelectAudio");
  settings.autoSelectSubtitle = a.flag(u"autoSelectSubtitle");
  settings.defaultAudioLanguage = a.text(u"defaultAudioLanguage", QString());
  settings.defaultSubtitleLanguage = a.text(u"defaultSubtitleLanguage", QString());
  settings.defaultSubtitleAccessibility = a.flag(u"defaultSubtitleAccessibility");
  settings.defaultSubtitleForced = a.flag(u"defaultSubtitleForced");
  settings.watchedIndicator = a.flag(u"watchedIndicator");
  return settings;
}

}  // namespace

PlexUser plexUserFromXml(const XmlElement& root) {
  const PlexAttributes a(root);
  PlexUser user;
  user.id = a.integer(u"id", 1);
  user.authToken = a.text(u"authToken", QString());
  user.rememberExpiresAt = a.epochOrNow(u"rememberExpiresAt");
  user.anonymous = a.flag(u"anonymous");
  user.guest = a.flag(u"guest");
  user.joinedAt = a.epochOrNow(u"joinedAt");
  // The texts zh and CN are given in this function alone: a default-built PlexUser has both fields
  // empty.
  user.locale = a.text(u"locale", QStringLiteral("zh"));
  user.country = a.text(u"country", QStringLiteral("CN"));
  // protected is a C++ keyword, so the field cannot share the attribute's name.
  user.isProtected = a.flag(u"protected");
  user.restricted = a.flag(u"restricted");
  user.email = a.text(u"email");
  user.emailOnlyAuth = a.flag(u"emailOnlyAuth");
  user.mailingListActive = a.flag(u"mailingListActive");
  user.mailingListStatus = a.text(u"mailingListStatus", QString());
  user.experimentalFeatures = a.flag(u"experimentalFeatures");
  user.friendlyName = a.text(u"friendlyName");
  user.thumb = a.text(u"thumb", QString());
  user.title = a.text(u"title", QString());
  user.username = a.text(u"username", QString());
  user.uuid = a.text(u"uuid", QString());
  user.hasPassword = a.flag(u"hasPassword");
  user.twoFactorEnabled = a.flag(u"twoFactorEnabled");
  user.home = a.flag(u"home");
  user.homeAdmin = a.flag(u"homeAdmin");
  user.homeSize = a.integer(u"homeSize", 1);
  user.maxHomeSize = a.integer(u"maxHomeSize", 15);
  // Without a profile element the optional stays empty, which differs from a profile whose flags
  // are all false.
  if (const XmlElement* profile = root.firstChild(u"profile")) {
    user.profile = settingsFromXml(*profile);
  }
  return user;
}

}  // namespace lirafon
