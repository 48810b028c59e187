#include "core/secret_store.h"

#include "core/keychain_secret_store.h"

namespace lirafon {
namespace {

std::unique_ptr<SecretStore>& processStore() {
  static std::unique_ptr<SecretStore> store;
  return store;
}

}  // namespace

SecretStore& secretStore() {
  auto& store = processStore();
  if (!store) {
    store = std::make_unique<KeychainSecretStore>();
  }
  return *store;
}

void setSecretStore(std::unique_ptr<SecretStore> store) {
  processStore() = std::move(store);
}

}  // namespace lirafon
