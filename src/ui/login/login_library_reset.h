#pragma once

#include <QCoroTask>

#include <memory>

#include "ui/login/login_model.h"

namespace lirafon {

// The library reset after a sign-in: a sync still running for the old server is cancelled, the
// library's rows (in one transaction, so that a failure leaves them as they were) and its song
// files go, the settings groups that depend on the server are replaced, the signed-in profile
// of `service` takes the place of the current server, the caches and the music folder are
// emptied, and the connection check and the sync may start afresh. Throws what failed; an unremovable music folder is only logged.
QCoro::Task<void> resetLibraryForLogin(std::shared_ptr<MusicService> service, LoginServices services);

}  // namespace lirafon
