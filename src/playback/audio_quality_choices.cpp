/*
 * Decides which audio qualities a server kind can be asked for, in which order they are listed and
 * how they are labelled. The list is built by filtering the enum and sorting by rank; the
 * overloads without a kind look up the current server on each call, so their result follows a
 * change of server.
 */
#include "playback/audio_quality_choices.h"

#include <algorithm>

#include "servers/server_manager.h"

namespace lirafon {

// The numbers serve only for comparison here; unknown sits just above standard. The switch has no
// default, and a value outside the enumerators falls through to 0, below every listed quality.
int qualityRank(AudioQuality quality) {
  switch (quality) {
    case AudioQuality::origin: return 200;
    case AudioQuality::high: return 100;
    case AudioQuality::higher: return 60;
    case AudioQuality::unknown: return 51;
    case AudioQuality::standard: return 50;
    case AudioQuality::low: return 10;
  }
  return 0;
}

TextPair audioQualityLabel(AudioQuality quality) {
  switch (quality) {
    case AudioQuality::origin: return {QStringLiteral("无损（不转码）"), QStringLiteral("Lossless (No transcoding)")};
    case AudioQuality::high: return {QStringLiteral("极高（320K）"), QStringLiteral("Very High (320K)")};
    case AudioQuality::standard: return {QStringLiteral("标准（192K）"), QStringLiteral("Standard (192K)")};
    case AudioQuality::low: return {QStringLiteral("较低（128K）"), QStringLiteral("Low (128K)")};
    case AudioQuality::higher: return {QStringLiteral("较高（256K）"), QStringLiteral("High (256K)")};
    case AudioQuality::unknown: return {QStringLiteral("标准"), QStringLiteral("Standard")};
  }
  return {};
}

bool isQualityOfferedByServer(AudioQuality quality, std::optional<MusicServerType> kind) {
  if (quality == AudioQuality::origin) {
    return true;
  }
  const bool audioStation = kind == MusicServerType::audioStation;
  // True when both sides agree: for Audio Station, unknown gives true == true and high gives false
  // == true. An empty kind compares unequal to audioStation, so having no server is treated like
  // the other kinds.
  return (quality == AudioQuality::unknown) == audioStation;
}

bool isQualityOfferedByServer(AudioQuality quality) {
  return isQualityOfferedByServer(quality, currentServerKind());
}

QList<AudioQuality> offeredQualities(std::optional<MusicServerType> kind) {
  QList<AudioQuality> qualities;
  // The cast from an index needs the enumerators to run from 0 without gaps.
  for (int index = 0; index < enumCount<AudioQuality>(); ++index) {
    const auto quality = static_cast<AudioQuality>(index);
    if (isQualityOfferedByServer(quality, kind)) {
      qualities << quality;
    }
  }
  // Enum order differs from rank order, so sorting is needed: Audio Station ends up with origin,
  // unknown; other kinds with origin, high, higher, standard, low.
  std::stable_sort(qualities.begin(), qualities.end(),
                   [](AudioQuality a, AudioQuality b) { return qualityRank(a) > qualityRank(b); });
  return qualities;
}

QList<AudioQuality> offeredQualities() {
  return offeredQualities(currentServerKind());
}

std::optional<MusicServerType> currentServerKind() {
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  return service ? std::optional(service->serverType()) : std::nullopt;
}

}  // namespace lirafon
