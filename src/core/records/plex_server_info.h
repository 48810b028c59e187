#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace lirafon {

// The capabilities of a Plex media server (the attributes of its root document).
struct PlexServerInfo {
  bool allowCameraUpload = false;
  bool allowChannelAccess = false;
  bool allowMediaDeletion = false;
  bool allowSharing = false;
  bool allowSync = false;
  bool backgroundProcessing = false;
  bool certificate = false;
  bool companionProxy = false;
  bool diagnostics = false;
  bool eventStream = false;
  QString friendlyName;
  bool hubSearch = false;
  QString machineIdentifier;
  bool multiuser = false;
  bool myPlex = false;
  QString myPlexMappingState;
  QString myPlexSigninState;
  bool myPlexSubscription = false;
  QString myPlexUsername;
  QStringList ownerFeatures;
  bool photoAutoTag = false;
  QString platform;
  QString platformVersion;
  bool pluginHost = false;
  bool readOnlyLibraries = false;
  bool requestParametersInCookie = false;
  QString streamingBrainVersion;
  bool syncEnabled = false;
  qint64 transcoderActiveVideoSessions = 0;
  bool transcoderAudio = false;
  bool transcoderLyrics = false;
  bool transcoderPhoto = false;
  bool transcoderSubtitles = false;
  bool transcoderVideo = false;
  QStringList transcoderVideoBitrates;
  QStringList transcoderVideoQualities;
  QStringList transcoderVideoResolutions;
  QDateTime updatedAt;
  bool updater = false;
  QString version;
  bool voiceSearch = false;

  QString toString() const;
};

}  // namespace lirafon
