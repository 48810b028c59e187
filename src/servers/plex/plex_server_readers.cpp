/*
 * Reads what a Plex server says about itself: its capabilities, its library sections, its metadata
 * agents and the matches an agent proposes. Each reader wraps one element in PlexAttributes and
 * copies the attributes into a plain record, so the rules for absent or malformed values come from
 * there. Only the agent list filters its entries; the other readers return a record for whatever
 * element they receive, without checking its name.
 */
#include "servers/plex/plex_server_readers.h"

#include "servers/plex/plex_attributes.h"

namespace lirafon {

namespace {

// Compares the whole identifier, case included, so an agent whose identifier merely begins like
// one of these stays usable. The list is built on the first call and reused afterwards.
bool isExcludedAgent(const QString& identifier) {
  static const QStringList excluded{
      QStringLiteral("com.plexapp.agents.localmedia"), QStringLiteral("com.plexapp.agents.fanarttv"),
      QStringLiteral("com.plexapp.agents.htbackdrops"), QStringLiteral("org.musicbrainz.agents.music"),
      QStringLiteral("tv.plex.agents.music")};
  return excluded.contains(identifier);
}

}  // namespace

PlexServerInfo plexServerInfoFromXml(const XmlElement& root) {
  const PlexAttributes a(root);
  PlexServerInfo info;
  info.allowCameraUpload = a.flag(u"allowCameraUpload");
  info.allowChannelAccess = a.flag(u"allowChannelAccess");
  info.allowMediaDeletion = a.flag(u"allowMediaDeletion");
  info.allowSharing = a.flag(u"allowSharing");
  info.allowSync = a.flag(u"allowSync");
  info.backgroundProcessing = a.flag(u"backgroundProcessing");
  info.certificate = a.flag(u"certificate");
  info.companionProxy = a.flag(u"companionProxy");
  info.diagnostics = a.flag(u"diagnostics");
  info.eventStream = a.flag(u"eventStream");
  info.friendlyName = a.text(u"friendlyName", QString());
  info.hubSearch = a.flag(u"hubSearch");
  info.machineIdentifier = a.text(u"machineIdentifier", QString());
  info.multiuser = a.flag(u"multiuser");
  info.myPlex = a.flag(u"myPlex");
  info.myPlexMappingState = a.text(u"myPlexMappingState", QString());
  info.myPlexSigninState = a.text(u"myPlexSigninState", QString());
  info.myPlexSubscription = a.flag(u"myPlexSubscription");
  info.myPlexUsername = a.text(u"myPlexUsername", QString());
  // Splitting does not trim: "a, b" gives "a" and " b" with its leading space.
  info.ownerFeatures = a.list(u"ownerFeatures");
  info.photoAutoTag = a.flag(u"photoAutoTag");
  info.platform = a.text(u"platform", QString());
  info.platformVersion = a.text(u"platformVersion", QString());
  info.pluginHost = a.flag(u"pluginHost");
  info.readOnlyLibraries = a.flag(u"readOnlyLibraries");
  info.requestParametersInCookie = a.flag(u"requestParametersInCookie");
  info.streamingBrainVersion = a.text(u"streamingBrainVersion", QString());
  info.syncEnabled = a.flag(u"syncEnabled");
  // The one strict number among these attributes: text that is not an integer fails the entire
  // server info, while an absent value counts as 0.
  info.transcoderActiveVideoSessions = a.integer(u"transcoderActiveVideoSessions", 0);
  info.transcoderAudio = a.flag(u"transcoderAudio");
  info.transcoderLyrics = a.flag(u"transcoderLyrics");
  info.transcoderPhoto = a.flag(u"transcoderPhoto");
  info.transcoderSubtitles = a.flag(u"transcoderSubtitles");
  info.transcoderVideo = a.flag(u"transcoderVideo");
  info.transcoderVideoBitrates = a.list(u"transcoderVideoBitrates");
  info.transcoderVideoQualities = a.list(u"transcoderVideoQualities");
  info.transcoderVideoResolutions = a.list(u"transcoderVideoResolutions");
  info.updatedAt = a.dateTextOrNow(u"updatedAt");
  info.updater = a.flag(u"updater");
  info.version = a.text(u"version", QString());
  info.voiceSearch = a.flag(u"voiceSearch");
  return info;
}

PlexSection plexSectionFromXml(const XmlElement& directory) {
  const PlexAttributes a(directory);
  PlexSection section;
  section.key = a.text(u"key", QString());
  section.type = a.text(u"type", QString());
  section.title = a.text(u"title", QString());
  section.refreshing = a.flag(u"refreshing");
  // A section without a scan time gets the time of this read, so the value alone does not prove
  // that a scan took place.
  section.scannedAt = a.epochOrNow(u"scannedAt");
  return section;
}

QList<MetadataAgent> usablePlexAgents(const XmlElement& root) {
  QList<MetadataAgent> agents;
  // Every child of the root is taken as an agent, whatever its element name.
  for (const XmlElement& child : root.children) {
    const PlexAttributes a(child);
    MetadataAgent agent{a.text(u"identifier", QString()), a.text(u"name", QString())};
    // An agent without an identifier has an empty one, which is not in the excluded list, so it is
    // kept.
    if (!isExcludedAgent(agent.identifier)) {
      agents.append(std::move(agent));
    }
  }
  return agents;
}

MetadataMatch metadataMatchFromPlex(const XmlElement& element) {
  const PlexAttributes a(element);
  // The score has to be an integer: "85" gives 85, an absent score gives 0, and "0.85" throws
  // XmlFormatError.
  return MetadataMatch{a.text(u"guid", QString()), a.text(u"name", QString()),
                       static_cast<int>(a.integer(u"score", 0))};
}

}  // namespace lirafon
