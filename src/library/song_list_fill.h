#pragma once

#include <QtGlobal>

#include <functional>

namespace lirafon {

// While a sync fills an empty library, the shown song lists read it again after the 1st, 2nd,
// 4th, 8th … batch of songs and once when the songs are all in: a list shows the first songs
// as soon as they are stored, and however large the library it is read again only a few times,
// each read sharing the database's one thread with the sync's writes.
class SongListFill {
 public:
  // Whether this run fills an empty library; a run over stored songs tells the lists nothing.
  // `firstBatchWritten` runs once, as such a run's first batch is in.
  void start(bool fillsEmptyLibrary, std::function<void()> firstBatchWritten = {});
  void batchWritten();
  void finished();

 private:
  bool active_ = false;
  qint64 batches_ = 0;
  std::function<void()> firstBatchWritten_;
};

}  // namespace lirafon
