#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

#include "servers/page_result.h"

namespace lirafon {

// The decisions of the library sync over plain values; LibrarySyncService does the I/O.

// Every paged request of a sync asks for this many items.
inline constexpr int kSyncPageSize = 500;

// One pass of a paged job: the items of two pages, first page first (or of one page).
template <typename T>
struct SyncPass {
  QList<T> items;
  // Both pages were full, so the list may go on.
  bool morePages = false;
  // Why a page request failed; nothing of the pass is there, and the list was not read to its end.
  std::optional<QString> failure;
  // The length of the list, when its pages report it.
  std::optional<qint64> total;
};

// A page that reports a total is full when it has a page size, page × page size is below the
// total and it holds at least page-size items; one without a total is full when it is not empty.
template <typename T>
bool isFullPage(const PageResult<T>& page) {
  if (!page.total) {
    return page.entryCount() > 0;
  }
  return page.pageSize != 0 && static_cast<qint64>(page.page) * page.pageSize < *page.total &&
         page.entryCount() >= page.pageSize;
}

template <typename T>
SyncPass<T> passOf(PageResult<T> page) {
  SyncPass<T> pass;
  pass.morePages = isFullPage(page);
  pass.total = page.total;
  pass.items = std::move(page.items);
  return pass;
}

template <typename T>
SyncPass<T> passOf(PageResult<T> first, PageResult<T> second) {
  SyncPass<T> pass;
  pass.morePages = isFullPage(first) && isFullPage(second);
  pass.total = second.total ? second.total : first.total;
  pass.items = std::move(first.items);
  pass.items << std::move(second.items);
  return pass;
}

// Song passes asked for ahead of the one being written, at most: over a link with a round trip
// each pass would otherwise wait for its answers, and the answers are parsed on other threads
// while a pass is written. With two pages to a pass this asks for up to six page requests, as
// many as the largest request window sends at once; the window decides how many go out.
inline constexpr int kMostPassesAhead = 3;

// The albums of a first sync's lead page on the album path: twice those that hold the first batch
// of songs at ten songs to an album (albums are often shorter), read by a slow server in a fifth
// of a full page's time.
inline constexpr int kLeadAlbumPageSize = 100;

// Songs of this many albums are asked for at once on the album path, as many as the largest
// request window sends at once: one album at a time cost a round trip each (10,000 of them over
// a link of 20 ms are minutes). The window decides how many go out.
inline constexpr int kAlbumSongRequestsAtOnce = 6;

// How many passes may be out ahead after `fullPasses` full passes: never more beyond what the
// list proved than it proved already, so that a short list without a total is not asked for
// pages far past its end, and the pages asked in vain stay fewer than those read.
inline int passesAhead(int fullPasses, int mostAhead = kMostPassesAhead) {
  return std::clamp(fullPasses, 1, std::max(1, mostAhead));
}

// Whether the pass from `firstPage` may hold items of a list of `total` items (any, unknown).
inline bool passMayHoldItems(int firstPage, std::optional<qint64> total) {
  return !total || static_cast<qint64>(firstPage - 1) * kSyncPageSize < *total;
}

// The progress number after the pass of `pages` pages that began at `firstPage`.
inline qint64 passProgress(int firstPage, int pages = 2) {
  return static_cast<qint64>(firstPage + pages - 1) * kSyncPageSize;
}

// The song job's first page: 1 when forced, else the page after the songs already stored.
inline int firstSongPage(bool force, qint64 localCount) {
  return force ? 1 : static_cast<int>(localCount / kSyncPageSize) + 1;
}

enum class SyncDecision {
  // Not forced and the library holds at least the server's count of songs.
  upToDate,
  runJobs,
  // Not forced, songs stored and incremental sync off.
  incrementalOff,
};

// `serverCount` is none when the server reported no scan status (a Subsonic server whose scan
// daemon does not run answers getScanStatus with an error). An unknown count is not a count of
// 0: an empty library then syncs, as a forced run would; a library with songs counts it as 0.
SyncDecision decideSync(bool force, bool incrementalSync, qint64 localCount, std::optional<qint64> serverCount);

}  // namespace lirafon
