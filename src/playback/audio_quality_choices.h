#pragma once

#include <QList>

#include <optional>

#include "core/enums.h"
#include "core/text_pair.h"

namespace lirafon {

// The order of the quality choices, largest first: origin 200, high 100, higher 60, unknown 51,
// standard 50, low 10.
int qualityRank(AudioQuality quality);

// "Lossless (No transcoding)", "Very High (320K)", "High (256K)", "Standard (192K)", "Low (128K)",
// and "Standard" for unknown, each with its Chinese text.
TextPair audioQualityLabel(AudioQuality quality);

// Origin always; an Audio Station server offers unknown besides, every other kind (and no
// server at all) the four bit rates.
bool isQualityOfferedByServer(AudioQuality quality, std::optional<MusicServerType> kind);
// The same for the current server.
bool isQualityOfferedByServer(AudioQuality quality);

// The offered qualities by rank, largest first.
QList<AudioQuality> offeredQualities(std::optional<MusicServerType> kind);
QList<AudioQuality> offeredQualities();

// The kind of the current server; none without one.
std::optional<MusicServerType> currentServerKind();

}  // namespace lirafon
