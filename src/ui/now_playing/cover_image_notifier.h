#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

#include "playback/clock.h"
#include "playback/debounce.h"

namespace lirafon {

// A cover made soft for a background: the image, and the MD5 of the file's bytes as read,
// which tells two songs with the same cover apart from two with different ones.
struct DecodedCover {
  QImage image;
  QString key;
};

// The cover file as a background: decoded, resized to 100 px wide (nearest neighbour), blurred
// (radius 14) and written as a JPEG of quality 100, all on a worker thread; none, with the log
// line "封面图片解析失败: ", when the file cannot be read or decoded.
QCoro::Task<std::optional<DecodedCover>> decodeEmbeddedCover(QString coverFile);
// The same pipeline over bytes in memory, on the calling thread.
std::optional<QImage> softBackgroundOf(const QByteArray& bytes);

// The blurred cover behind the now-playing views, in two slots that a view cross-fades between:
// the first cover shows at once; a later one is decoded after a second and swapped in 2 s after
// the last request of a burst, so skipping through songs fades once, to the last cover, and
// songs of one album (the same cover bytes) do not fade at all. Requests are numbered: only the
// newest one is applied, so A, B and A again end on A.
class CoverImageNotifier : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kDecodeDelay{1000};
  static constexpr std::chrono::milliseconds kSwapDebounce{2000};

  using Wait = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

  // `fallback`: what shows while no cover is there (decoded and made soft off the loop).
  // `wait` pauses before a decode (a timer by default); `clock` runs the swap's debounce.
  explicit CoverImageNotifier(QImage fallback = {}, Wait wait = {}, Clock& clock = systemClock(),
                              QObject* parent = nullptr);

  // The cover file of the current queue entry.
  QCoro::Task<void> updateCover(QString coverFile);
  void swapInPending();

  const std::optional<DecodedCover>& slotA() const { return slotA_; }
  const std::optional<DecodedCover>& slotB() const { return slotB_; }
  bool aInFront() const { return aInFront_; }
  const QImage& fallback() const { return fallback_; }
  // What the front layer shows.
  QImage currentImage() const;

 signals:
  void changed();

 private:
  QCoro::Task<void> softenFallback(QImage source);

  Wait wait_;
  std::optional<DecodedCover> slotA_;
  std::optional<DecodedCover> slotB_;
  bool aInFront_ = true;
  std::optional<DecodedCover> pending_;
  QImage fallback_;
  quint64 latestRequest_ = 0;
  Debounce swap_;
};

}  // namespace lirafon
