#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "servers/serial_gate.h"

namespace lirafon {

class MusicService;

// Which of an item's candidate cover addresses answers, remembered per server address and item,
// so the covers of a scrolled grid are probed once per run rather than on every scroll. A
// candidate that answered is kept for the run (the oldest choices go beyond `kMaxChoices`); an
// item none of whose candidates answered is asked again after `kRetryAfter`.
class ReachableUrlChoices {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  static constexpr int kMaxChoices = 4096;
  static constexpr std::chrono::seconds kRetryAfter{60};

  explicit ReachableUrlChoices(Clock clock = {});

  // The candidate index chosen before, when there is one still valid.
  std::optional<int> chosen(const QString& key) const;
  void remember(const QString& key, int index, bool answered);
  void clear() { choices_.clear(); }

 private:
  struct Choice {
    int index;
    bool answered;
    std::chrono::steady_clock::time_point when;
    quint64 order;
  };

  Clock clock_;
  QHash<QString, Choice> choices_;
  quint64 nextOrder_ = 0;
};

// The process's choices.
ReachableUrlChoices& reachableUrlChoices();

// The first of the candidates whose HEAD request on the service's client (with its media
// headers, no request extras) completes with a status 200-299; the first candidate when none
// does; the empty text without candidates, and a single one without a request. Never throws.
// With `item` the choice is remembered for the service's current address and that item (its
// kind and ids: the addresses themselves may carry a fresh salt on every call) and reused
// without probing. At most `kMaxProbesAtOnce` probes run at once.
inline constexpr int kMaxProbesAtOnce = 10;
QCoro::Task<QString> firstReachableUrl(std::shared_ptr<MusicService> service, QStringList candidates,
                                       std::optional<QString> item = std::nullopt);

}  // namespace lirafon
