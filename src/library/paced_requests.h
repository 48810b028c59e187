#pragma once

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <type_traits>

#include "library/request_window.h"
#include "servers/serial_gate.h"

namespace lirafon {

// A sync's requests to one server, as many out at once as its RequestWindow allows; the rest wait
// here, in the order they were asked for, before they are sent (so that no wait counts against
// the HTTP client's connect timeout). Each answer's time teaches the window.
class PacedRequests {
 public:
  explicit PacedRequests(int size = RequestWindow::kFirstSize) : gate_(size), window_(size) {}

  int size() const { return window_.size(); }

  // What `make()` gives, called once a place is free. A failure teaches the window nothing: its
  // time says nothing of the server's pace.
  template <typename Make>
  static std::invoke_result_t<Make&> send(std::shared_ptr<PacedRequests> self, Make make,
                                          RequestTiming timing = RequestTiming::measured) {
    const auto pass = co_await self->gate_.enter();
    if (timing == RequestTiming::apart) {
      const ApartOut out(self);
      co_return co_await make();
    }
    const bool full = self->gate_.isBusy();
    const RequestWindow::Time sent = std::chrono::steady_clock::now();
    auto answer = co_await make();
    self->learn(sent, full);
    co_return answer;
  }

 private:
  // An apart request from its sending until its answer, its failure or its abandonment.
  class ApartOut {
   public:
    explicit ApartOut(std::shared_ptr<PacedRequests> requests) : requests_(std::move(requests)) {
      requests_->window_.apartSent();
    }
    ~ApartOut() { requests_->window_.apartAnswered(std::chrono::steady_clock::now()); }
    ApartOut(const ApartOut&) = delete;
    ApartOut& operator=(const ApartOut&) = delete;

   private:
    std::shared_ptr<PacedRequests> requests_;
  };

  void learn(RequestWindow::Time sent, bool windowWasFull) {
    window_.answered(sent, std::chrono::steady_clock::now(), windowWasFull);
    gate_.setCapacity(window_.size());
  }

  SerialGate gate_;
  RequestWindow window_;
};

}  // namespace lirafon
