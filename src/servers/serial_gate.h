#pragma once

#include <coroutine>
#include <deque>

namespace lirafon {

// An asynchronous one-at-a-time gate for coroutines on the event loop: `co_await gate.enter()`
// gives a pass once every earlier holder has dropped theirs, in arrival order.
class SerialGate {
 public:
  class Pass {
   public:
    explicit Pass(SerialGate* gate) : gate_(gate) {}
    Pass(Pass&& other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    Pass& operator=(Pass&&) = delete;
    ~Pass();

   private:
    SerialGate* gate_;
  };

  class Entry {
   public:
    explicit Entry(SerialGate& gate) : gate_(gate) {}
    bool await_ready() noexcept;
    void await_suspend(std::coroutine_handle<> waiter);
    Pass await_resume() noexcept { return Pass(&gate_); }

   private:
    SerialGate& gate_;
  };

  Entry enter() { return Entry(*this); }
  bool isBusy() const { return busy_; }

 private:
  void release();

  bool busy_ = false;
  std::deque<std::coroutine_handle<>> waiters_;
};

}  // namespace lirafon
