#include "core/records/plex_server_info.h"

#include "core/records/printed_form.h"

namespace lirafon {

QString PlexServerInfo::toString() const {
  return PrintedForm(QStringLiteral("PlexServerInfo"))
      .field("allowCameraUpload", allowCameraUpload)
      .field("allowChannelAccess", allowChannelAccess)
      .field("allowMediaDeletion", allowMediaDeletion)
      .field("allowSharing", allowSharing)
      .field("allowSync", allowSync)
      .field("backgroundProcessing", backgroundProcessing)
      .field("certificate", certificate)
      .field("companionProxy", companionProxy)
      .field("diagnostics", diagnostics)
      .field("eventStream", eventStream)
      .field("friendlyName", friendlyName)
      .field("hubSearch", hubSearch)
      .field("machineIdentifier", machineIdentifier)
      .field("multiuser", multiuser)
      .field("myPlex", myPlex)
      .field("myPlexMappingState", myPlexMappingState)
      .field("myPlexSigninState", myPlexSigninState)
      .field("myPlexSubscription", myPlexSubscription)
      .field("myPlexUsername", myPlexUsername)
      .field("ownerFeatures", ownerFeatures)
      .field("photoAutoTag", photoAutoTag)
      .field("platform", platform)
      .field("platformVersion", platformVersion)
      .field("pluginHost", pluginHost)
      .field("readOnlyLibraries", readOnlyLibraries)
      .field("requestParametersInCookie", requestParametersInCookie)
      .field("streamingBrainVersion", streamingBrainVersion)
      .field("syncEnabled", syncEnabled)
      .field("transcoderActiveVideoSessions", transcoderActiveVideoSessions)
      .field("transcoderAudio", transcoderAudio)
      .field("transcoderLyrics", transcoderLyrics)
      .field("transcoderPhoto", transcoderPhoto)
      .field("transcoderSubtitles", transcoderSubtitles)
      .field("transcoderVideo", transcoderVideo)
      .field("transcoderVideoBitrates", transcoderVideoBitrates)
      .field("transcoderVideoQualities", transcoderVideoQualities)
      .field("transcoderVideoResolutions", transcoderVideoResolutions)
      .field("updatedAt", updatedAt)
      .field("updater", updater)
      .field("version", version)
      .field("voiceSearch", voiceSearch)
      .text();
}

}  // namespace lirafon
