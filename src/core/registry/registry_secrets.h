#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

#include "core/registry/server_registry.h"
#include "core/secret_store.h"

namespace lirafon {

// The secure-store key of one secret of the registry:
//   "music_server/" + profile id + "/" + owner + "/" + member
// where the owner is the credentials' user name (for a Plex resource its clientIdentifier) and
// the member is "password", "token", "cookies", "otpCode", "navidromeToken.token",
// "navidromeToken.subsonicToken", "audioStationToken.sid", "audioStationToken.did" or
// "accessToken". The id and owner are percent-encoded, so a "/" inside a user name cannot make
// two entries meet.
QString registrySecretKey(const QString& profileId, const QString& owner, const QString& member);

// Run once right after ServerRegistry::fromJson. A secret found in the clear (a registry stored
// by an older version) moves into the store; every other secret is read from the store, a lost
// entry reading as the empty text or none. True when clear values moved: the caller must then
// save the registry at once so that the stored JSON holds null in their place. A value whose
// move failed keeps the answer false, so the only copy is not scrubbed.
QCoro::Task<bool> fillRegistrySecrets(std::shared_ptr<ServerRegistry> registry,
                                      std::shared_ptr<SecretStore> store);

// Run on every save of the registry: writes each secret it holds to the store and removes the
// entries of the secrets it no longer holds, those of profiles, users and Plex resources that
// left it since the last load or save included. Failures are logged (never the secret) and the
// other entries are still written; false when any failed. A save that a newer one overtakes
// stops writing and leaves the rest to it. The secrets are copied before anything waits: the
// registry may change or go while they are written.
QCoro::Task<bool> storeRegistrySecrets(const ServerRegistry& registry,
                                       std::shared_ptr<SecretStore> store);

}  // namespace lirafon
