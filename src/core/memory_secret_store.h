#pragma once

#include <QHash>

#include "core/secret_store.h"

namespace lirafon {

// Secrets kept for the life of the object only. Tests use it in place of the platform keychain,
// so by default it answers that it keeps its secrets across runs.
class MemorySecretStore : public SecretStore {
 public:
  explicit MemorySecretStore(bool keepsAcrossRuns = true) : keepsAcrossRuns_(keepsAcrossRuns) {}

  QCoro::Task<> store(QString key, QString secret) override;
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<> remove(QString key) override;
  QCoro::Task<bool> keepsAcrossRuns() override;

 private:
  bool keepsAcrossRuns_;
  QHash<QString, QString> secrets_;
};

}  // namespace lirafon
