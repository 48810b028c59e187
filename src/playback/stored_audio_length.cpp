#include "playback/stored_audio_length.h"

#include <QFile>

#include <taglib/fileref.h>
#include <taglib/mpegfile.h>
#include <taglib/xingheader.h>

#include <algorithm>
#include <array>

namespace lirafon {

namespace {

// The share of an MP3 stream's announced bytes that the file holds, when its header announces them.
double presentShareOf(TagLib::MPEG::File& file) {
  const TagLib::MPEG::XingHeader* header = file.audioProperties()->xingHeader();
  if (header == nullptr || header->totalSize() == 0) {
    return 1.0;
  }
  const double present = static_cast<double>(file.length() - file.firstFrameOffset());
  return std::min(1.0, present / static_cast<double>(header->totalSize()));
}

std::optional<qint64> taglibMilliseconds(const QString& path) {
  TagLib::FileRef file(QFile::encodeName(path).constData(), true, TagLib::AudioProperties::Average);
  if (file.isNull() || file.audioProperties() == nullptr) {
    return std::nullopt;
  }
  const qint64 length = file.audioProperties()->lengthInMilliseconds();
  if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file.file())) {
    return static_cast<qint64>(static_cast<double>(length) * presentShareOf(*mpeg));
  }
  return length;
}

// Where the audio starts: after an ID3v2 tag, whose size is four seven-bit bytes.
qsizetype audioStart(const uchar* data, qsizetype size) {
  constexpr qsizetype kTagHeader = 10;
  if (size < kTagHeader || data[0] != 'I' || data[1] != 'D' || data[2] != '3') {
    return 0;
  }
  return kTagHeader + (qsizetype(data[6] & 0x7f) << 21 | qsizetype(data[7] & 0x7f) << 14 |
                       qsizetype(data[8] & 0x7f) << 7 | qsizetype(data[9] & 0x7f));
}

// ADTS, the raw AAC that transcoders stream for "aac", which TagLib does not read: each frame
// names its own length and holds 1024 samples per block, so the whole frames present tell the
// length; a cut last frame counts for nothing.
std::optional<qint64> adtsMilliseconds(const QString& path) {
  static constexpr std::array<int, 13> kSampleRates{96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                                    22050, 16000, 12000, 11025, 8000,  7350};
  constexpr qsizetype kHeader = 7;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() == 0) {
    return std::nullopt;
  }
  const qsizetype size = file.size();
  const uchar* data = file.map(0, size);
  if (data == nullptr) {
    return std::nullopt;
  }
  qint64 samples = 0;
  int rate = 0;
  for (qsizetype at = audioStart(data, size); at + kHeader <= size;) {
    const uchar* frame = data + at;
    const int rateIndex = (frame[2] >> 2) & 0x0f;
    const qsizetype length = qsizetype(frame[3] & 0x03) << 11 | qsizetype(frame[4]) << 3 | frame[5] >> 5;
    if (frame[0] != 0xff || (frame[1] & 0xf6) != 0xf0 || rateIndex >= int(kSampleRates.size()) ||
        length < kHeader || at + length > size) {
      break;
    }
    rate = kSampleRates.at(rateIndex);
    samples += qint64((frame[6] & 0x03) + 1) * 1024;
    at += length;
  }
  if (samples == 0) {
    return std::nullopt;
  }
  return samples * 1000 / rate;
}

}  // namespace

std::optional<qint64> storedAudioMilliseconds(const QString& path) {
  if (std::optional<qint64> read = taglibMilliseconds(path)) {
    return read;
  }
  return adtsMilliseconds(path);
}

}  // namespace lirafon
