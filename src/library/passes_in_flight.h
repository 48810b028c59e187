#pragma once

#include <QCoroTask>

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

#include "library/sync_plan.h"

namespace lirafon {

// The passes of one paged list that are on their way, asked for in page order and taken in that
// order, so that the rows are written in the list's order whatever order the answers come in.
// Passes still out when it goes (the job ended, failed or was cancelled) finish unheard: they
// only read, and nothing waits for them.
template <typename T>
class PassesInFlight {
 public:
  using Fetch = std::function<QCoro::Task<SyncPass<T>>(int firstPage)>;
  // When the first pass is asked for: at once, or at the first `arrived`, of a pass read before
  // this list's first (a shorter page of its start).
  enum class FirstPass { askedNow, askedOnArrival };

  // Asks for the first two pages at once: one pass of two pages, or two of one page each (whose
  // first can be written before the second comes) unless one pass is all it may have out.
  PassesInFlight(Fetch fetch, int firstPage, int mostAhead = kMostPassesAhead, int pagesPerPass = 2,
                 FirstPass first = FirstPass::askedNow)
      : fetch_(std::move(fetch)), nextPage_(firstPage), mostAhead_(mostAhead), pagesPerPass_(pagesPerPass) {
    if (first == FirstPass::askedNow) {
      askUpTo(std::min(2 / pagesPerPass_, std::max(1, mostAhead_)));
    }
  }

  // The oldest pass that is out, to be awaited; none when none is out.
  std::optional<QCoro::Task<SyncPass<T>>> takeOldest() {
    if (out_.empty()) {
      return std::nullopt;
    }
    std::optional<QCoro::Task<SyncPass<T>>> oldest(std::move(out_.front()));
    out_.pop_front();
    return oldest;
  }

  // Each pass taken, before it is written: a full one proves that the list goes on, and the
  // passes after it are asked for while it is written.
  void arrived(const SyncPass<T>& pass) {
    if (!pass.morePages) {
      return;
    }
    total_ = pass.total;
    ++fullPasses_;
    askUpTo(passesAhead(fullPasses_, mostAhead_));
  }

 private:
  void askUpTo(int count) {
    while (static_cast<int>(out_.size()) < count && passMayHoldItems(nextPage_, total_)) {
      out_.push_back(fetch_(nextPage_));
      nextPage_ += pagesPerPass_;
    }
  }

  Fetch fetch_;
  std::deque<QCoro::Task<SyncPass<T>>> out_;
  int nextPage_;
  int mostAhead_;
  int pagesPerPass_;
  int fullPasses_ = 0;
  std::optional<qint64> total_;
};

}  // namespace lirafon
