#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <stdexcept>

namespace lirafon {

// The secure store could not carry out a read or removal.
class SecretStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where every secret (password, token, cookie, session id...) is kept, each under a key.
class SecretStore {
 public:
  virtual ~SecretStore() = default;

  virtual QCoro::Task<> store(QString key, QString secret) = 0;
  // Nothing when no secret is kept under the key.
  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  virtual QCoro::Task<> remove(QString key) = 0;
  // False when stored secrets would be gone at the next start. A plain secret found in an
  // older settings file moves here only when this is true, or the move would lose it.
  virtual QCoro::Task<bool> keepsAcrossRuns() = 0;
};

// The process-wide store: the platform keychain (service "lirafon") unless replaced. Shared: an
// operation under way keeps the store it started on, even when the store is replaced meanwhile.
std::shared_ptr<SecretStore> secretStore();

// Replaces the process-wide store (tests install a MemorySecretStore).
void setSecretStore(std::shared_ptr<SecretStore> store);

}  // namespace lirafon
