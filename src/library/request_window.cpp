#include "library/request_window.h"

#include <algorithm>
#include <utility>

namespace lirafon {

namespace {

// At least this many answers make a round, and three windows' worth: fewer say little of a rate
// when the answers differ in size (albums of one song beside albums of twenty), more leave a
// short list of large pages at the first size.
constexpr int kLeastRoundAnswers = 4;
// A step must raise the rate by a twentieth to be kept: a step that buys nothing only crowds the
// server.
constexpr double kGain = 1.05;
// More requests than this waiting in the server's queue, beyond those the link holds, only wait
// there: as many as the window times the share of the answer time past the quickest size's.
constexpr double kMostQueued = 2.0;
// Rounds held at one size before one more, or one fewer, is tried again (by turns).
constexpr int kRoundsBeforeProbe = 6;

// Folds a round's measure at `size` into that size's running figure, each round counting half
// as much as the one after it.
void fold(std::map<int, double>& figures, int size, double measure) {
  const auto known = figures.find(size);
  figures[size] = known == figures.end() ? measure : (known->second + measure) / 2;
}

}  // namespace

RequestWindow::RequestWindow(int size) : size_(std::clamp(size, 1, kMostSize)) {}

int RequestWindow::roundLength() const {
  return std::max(kLeastRoundAnswers, 3 * size_);
}

void RequestWindow::answered(Time sent, Time answered, bool windowWasFull) {
  if (!round_) {
    round_ = Round{.start = sent};
  }
  ++round_->answers;
  round_->answerTime += answered - sent;
  round_->full = round_->full || windowWasFull;
  const bool besideApart = apartOut_ > 0 || (lastApartAnswered_ && sent < *lastApartAnswered_);
  round_->overlapsApart = round_->overlapsApart || besideApart;
  if (round_->answers >= roundLength()) {
    endRound(answered);
  }
}

void RequestWindow::apartSent() {
  ++apartOut_;
  if (round_) {
    round_->overlapsApart = true;
  }
}

void RequestWindow::apartAnswered(Time answered) {
  apartOut_ = std::max(apartOut_ - 1, 0);
  lastApartAnswered_ = answered;
  if (round_) {
    round_->overlapsApart = true;
  }
}

void RequestWindow::endRound(Time end) {
  const Round round = *round_;
  // The next round counts from here: answers already out belong to it.
  round_ = Round{.start = end};
  const double seconds = std::chrono::duration<double>(end - round.start).count();
  if (round.overlapsApart || seconds <= 0) {
    // A step is not left standing unjudged: a long page would hold it for its whole time.
    if (judging_ != Step::none) {
      size_ += judging_ == Step::up ? -1 : 1;
      judging_ = Step::none;
    }
    return;
  }
  const double rate = round.answers / seconds;
  const double meanAnswer = round.answerTime.count() / round.answers;
  // Each size's answer time over its rounds, as its rate: the quickest single round is one of
  // short answers, beside which every later round would seem to wait in a queue.
  fold(answerTimes_, size_, meanAnswer);
  const Step judged = std::exchange(judging_, Step::none);
  roundsHeld_ = judged == Step::none ? roundsHeld_ + 1 : 0;
  if (judged == Step::down) {
    judgeStepDown(rate);
    return;
  }
  const std::optional<double> below =
      rates_.contains(size_ - 1) ? std::optional(rates_.at(size_ - 1)) : std::nullopt;
  // What a size gives, over its rounds: the best round alone is a lucky one, and a step over it
  // would never seem to pay. The round that judges a step began with the window still growing
  // from below; it is weighed like the others.
  fold(rates_, size_, rate);
  // Only the round after a step up judges it against the size below: at a size held, a round's
  // rate against one measured long ago is noise.
  const bool stepFailed = judged == Step::up && below && rate < *below * kGain;
  if (size_ > 1 && (queues(meanAnswer) || stepFailed)) {
    --size_;
    roundsHeld_ = 0;
    return;
  }
  const bool aboveUnknown = size_ < kMostSize && !rates_.contains(size_ + 1);
  const bool probeDue = judged == Step::none && (aboveUnknown || roundsHeld_ >= kRoundsBeforeProbe);
  // By turns, a probe due at a size held tries one fewer and one more.
  const bool tryFewer = probeDue && !aboveUnknown && std::exchange(probeDownNext_, !probeDownNext_);
  if (tryFewer && size_ > 1) {
    step(Step::down);
  } else if (round.full && size_ < kMostSize && (judged == Step::up || probeDue)) {
    step(Step::up);
  }
}

bool RequestWindow::queues(double meanAnswer) const {
  const double quickestAnswer =
      std::min_element(answerTimes_.begin(), answerTimes_.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
      })->second;
  return size_ * (1 - quickestAnswer / meanAnswer) > kMostQueued;
}

void RequestWindow::step(Step direction) {
  size_ += direction == Step::up ? 1 : -1;
  judging_ = direction;
  roundsHeld_ = 0;
}

void RequestWindow::judgeStepDown(double rate) {
  // The figure of the size below was measured long ago, perhaps while the server was cold, or
  // beside another load: it is measured again, not averaged with the old. One fewer is kept only
  // when it gives as much: kept at a twentieth less, as a step up must gain, a window near the
  // most its server gives would sink step by step.
  rates_[size_] = rate;
  if (rate < rates_.at(size_ + 1)) {
    ++size_;
  }
}

}  // namespace lirafon
