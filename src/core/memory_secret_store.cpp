#include "core/memory_secret_store.h"

namespace lirafon {

QCoro::Task<> MemorySecretStore::store(QString key, QString secret) {
  secrets_.insert(key, secret);
  co_return;
}

QCoro::Task<std::optional<QString>> MemorySecretStore::read(QString key) {
  const auto found = secrets_.constFind(key);
  co_return found == secrets_.cend() ? std::nullopt : std::optional<QString>(*found);
}

QCoro::Task<> MemorySecretStore::remove(QString key) {
  secrets_.remove(key);
  co_return;
}

QCoro::Task<bool> MemorySecretStore::keepsAcrossRuns() {
  co_return keepsAcrossRuns_;
}

}  // namespace lirafon
