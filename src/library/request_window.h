#pragma once

#include <chrono>
#include <map>
#include <optional>

namespace lirafon {

// `apart`: a request of another kind than most of a sync's (a page of the album list among its
// albums), which takes a place in the window but whose time is no measure of the others'.
enum class RequestTiming { measured, apart };

// How many of a sync's requests one server is given at once, found as a congestion window finds
// it. A server that answers one request at a time serves each slower when more crowd it, while
// one across a link with a round trip, or one that answers several at once, finishes sooner with
// more out. So the window starts at one and, after each round of answers, grows by one while the
// answer rate rises; it steps back by one when a step bought no more answers, or when the answer
// times climb so far that more than two requests wait in the server's queue. From time to time it
// tries one more again, and by turns one fewer, for a server whose pace changed; the fewer is
// measured afresh, as a figure taken while the server was cold would otherwise stand for good.
// It decides over the times it is given; it reads no clock.
class RequestWindow {
 public:
  using Time = std::chrono::steady_clock::time_point;

  static constexpr int kFirstSize = 1;
  // The HTTP client keeps six connections to a server: a request past them would wait inside the
  // client, where the wait counts against the connect timeout.
  static constexpr int kMostSize = 6;

  explicit RequestWindow(int size = kFirstSize);

  int size() const { return size_; }

  // One answer: its request was sent at `sent` and answered at `answered`; `windowWasFull` when
  // as many requests as the window allows were out as it went, so that a larger window could
  // have been used.
  void answered(Time sent, Time answered, bool windowWasFull);

  // A request of another kind than those the window is measured by went out, or came back at
  // `answered` (a page of the album list among the albums it lists, a hundred albums' work): the
  // rounds it overlapped are not judged, nor an answer that waited beside it.
  void apartSent();
  void apartAnswered(Time answered);

 private:
  struct Round {
    Time start;
    int answers = 0;
    std::chrono::duration<double> answerTime{0};
    bool full = false;
    bool overlapsApart = false;
  };

  // What the round after a step judges.
  enum class Step { none, up, down };

  void endRound(Time end);
  int roundLength() const;
  // Whether, at the mean answer time of a round, too many requests wait in the server's queue.
  bool queues(double meanAnswer) const;
  void step(Step direction);
  void judgeStepDown(double rate);

  int size_;
  std::optional<Round> round_;
  // At each size measured, its rate (answers a second) and its mean answer time (seconds), each
  // averaged over its rounds; the shortest answer time is the server's pace when not crowded.
  std::map<int, double> rates_;
  std::map<int, double> answerTimes_;
  int roundsHeld_ = 0;
  Step judging_ = Step::none;
  bool probeDownNext_ = false;
  int apartOut_ = 0;
  std::optional<Time> lastApartAnswered_;
};

}  // namespace lirafon
