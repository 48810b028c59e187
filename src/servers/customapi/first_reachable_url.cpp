#include "servers/customapi/first_reachable_url.h"

#include <algorithm>

#include "servers/http_client.h"
#include "servers/music_service.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

SerialGate& probeSlots() {
  static SerialGate gate(kMaxProbesAtOnce);
  return gate;
}

QCoro::Task<bool> answers(std::shared_ptr<MusicService> service, QString candidate) {
  const auto pass = co_await probeSlots().enter();
  HttpRequest request;
  request.url = QUrl(candidate);
  request.headers = ServerManager::mediaRequestHeaders(*service).value_or(HttpHeaders());
  request.responseType = ResponseType::bytes;
  try {
    auto probing = service->httpClient().head(std::move(request));
    co_await probing;
    co_return true;
  } catch (const std::exception&) {
    co_return false;
  }
}

}  // namespace

ReachableUrlChoices::ReachableUrlChoices(Clock clock)
    : clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })) {}

std::optional<int> ReachableUrlChoices::chosen(const QString& key) const {
  const auto choice = choices_.constFind(key);
  if (choice == choices_.constEnd()) {
    return std::nullopt;
  }
  if (!choice->answered && clock_() - choice->when >= kRetryAfter) {
    return std::nullopt;
  }
  return choice->index;
}

void ReachableUrlChoices::remember(const QString& key, int index, bool answered) {
  choices_.insert(key, {index, answered, clock_(), nextOrder_++});
  if (choices_.size() <= kMaxChoices) {
    return;
  }
  // Beyond the limit the older half goes: a run rarely shows that many covers, so this is rare.
  std::vector<quint64> orders;
  orders.reserve(static_cast<size_t>(choices_.size()));
  for (const Choice& choice : choices_) {
    orders.push_back(choice.order);
  }
  const auto middle = orders.begin() + static_cast<std::ptrdiff_t>(orders.size() / 2);
  std::nth_element(orders.begin(), middle, orders.end());
  const quint64 oldestKept = *middle;
  choices_.removeIf([oldestKept](const auto& entry) { return entry.value().order < oldestKept; });
}

ReachableUrlChoices& reachableUrlChoices() {
  static ReachableUrlChoices choices;
  return choices;
}

QCoro::Task<QString> firstReachableUrl(std::shared_ptr<MusicService> service, QStringList candidates,
                                       std::optional<QString> item) {
  if (candidates.isEmpty()) {
    co_return QString();
  }
  if (candidates.size() == 1 || !service) {
    co_return candidates.first();
  }
  const QString key = item ? service->currentHostUrl() + QLatin1Char('\n') + *item : QString();
  if (item) {
    if (const std::optional<int> index = reachableUrlChoices().chosen(key); index && *index < candidates.size()) {
      co_return candidates.at(*index);
    }
  }
  for (int index = 0; index < candidates.size(); ++index) {
    auto probing = answers(service, candidates.at(index));
    const bool answered = co_await probing;
    if (answered) {
      if (item) {
        reachableUrlChoices().remember(key, index, true);
      }
      co_return candidates.at(index);
    }
  }
  if (item) {
    reachableUrlChoices().remember(key, 0, false);
  }
  co_return candidates.first();
}

}  // namespace lirafon
