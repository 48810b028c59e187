#include "core/records/audio_info.h"

namespace lirafon {

bool operator==(const AudioInfo& a, const AudioInfo& b) {
  if (&a == &b) return true;
  return a.id == b.id && a.title == b.title && a.artist == b.artist &&
         a.artistIdText == b.artistIdText && a.album == b.album && a.albumId == b.albumId &&
         a.duration == b.duration && a.format == b.format && a.starred == b.starred &&
         a.year == b.year && a.path == b.path && a.size == b.size &&
         a.lyricOffset == b.lyricOffset && a.coverImage == b.coverImage &&
         a.coverPalette == b.coverPalette && a.splitLyrics == b.splitLyrics &&
         a.localFilePath == b.localFilePath && a.coverPath == b.coverPath &&
         a.albumGain == b.albumGain && a.trackGain == b.trackGain;
}

size_t qHash(const AudioInfo& info, size_t seed) {
  const auto optionalHash = [](const std::optional<QString>& text) {
    return text ? ::qHash(*text) : size_t{0};
  };
  // Equal images may be distinct objects, so only their size takes part.
  const size_t imageHash = ::qHash(info.coverImage.width()) ^ ::qHash(info.coverImage.height());
  return seed ^ ::qHash(info.id) ^ ::qHash(info.title) ^ ::qHash(info.artist) ^
         ::qHash(info.artistIdText) ^ ::qHash(info.album) ^ ::qHash(info.albumId) ^
         ::qHash(static_cast<qint64>(info.duration.count())) ^ ::qHash(info.format) ^
         ::qHash(info.starred) ^ ::qHash(info.year) ^ ::qHash(info.path) ^ ::qHash(info.size) ^
         ::qHash(info.lyricOffset) ^ imageHash ^ std::hash<const void*>{}(info.coverPalette.get()) ^
         std::hash<const void*>{}(info.splitLyrics.get()) ^ optionalHash(info.localFilePath) ^
         optionalHash(info.coverPath) ^ ::qHash(info.albumGain) ^ ::qHash(info.trackGain);
}

}  // namespace lirafon
