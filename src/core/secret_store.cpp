/*
 * Hands out one shared secret store for the process, making the keychain store on request whenever
 * none is set, also after a null one was set.
 */
#include "core/secret_store.h"

#include "core/keychain_secret_store.h"

namespace lirafon {
namespace {

std::shared_ptr<SecretStore>& processStore() {
  static std::shared_ptr<SecretStore> store;
  return store;
}

}  // namespace

std::shared_ptr<SecretStore> secretStore() {
  auto& store = processStore();
  if (!store) {
    store = std::make_shared<KeychainSecretStore>();
  }
  return store;
}

void setSecretStore(std::shared_ptr<SecretStore> store) {
  processStore() = std::move(store);
}

}  // namespace lirafon
