#pragma once

#include <QColor>
#include <QHashFunctions>
#include <QImage>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lirafon {

// The colours of a cover image: its dominant colours, most frequent first, and the standard
// swatches picked from them (each absent when no colour of the image fits its target).
struct CoverPalette {
  QList<QColor> dominant;
  std::optional<QColor> vibrant;
  std::optional<QColor> lightVibrant;
  std::optional<QColor> muted;

  bool operator==(const CoverPalette&) const = default;
};

// An LRC text split into the lines in the song's language and the translation lines.
struct SplitLyrics {
  QString lyric;
  QString translation;
};

// One play-queue entry.
struct AudioInfo {
  QString id;
  QString title;
  QString artist;
  QString artistIdText;
  QString album;
  QString albumId;
  QImage coverImage;
  std::optional<QString> coverPath;
  // Compared by identity: entries holding equal but distinct palettes are not equal.
  std::shared_ptr<const CoverPalette> coverPalette;
  std::chrono::milliseconds duration{0};
  QString format;
  qint64 year = 1970;
  bool starred = false;
  std::optional<QString> lyrics;
  // Compared by identity, like the palette.
  std::shared_ptr<const SplitLyrics> splitLyrics;
  qint64 lyricOffset = 0;  // ms
  qint64 size = 0;
  QString path;
  std::optional<QString> localFilePath;
  double albumGain = 0.0;
  double trackGain = 0.0;
  QString coverArtId;
  std::optional<QString> mediaSourceId;
};

// Compares all fields but lyrics, coverArtId and mediaSourceId.
bool operator==(const AudioInfo& a, const AudioInfo& b);
size_t qHash(const AudioInfo& info, size_t seed = 0);

}  // namespace lirafon

template <>
struct std::hash<lirafon::AudioInfo> {
  size_t operator()(const lirafon::AudioInfo& info) const { return lirafon::qHash(info); }
};
