#pragma once

#include <QString>

#include <QCoro/QCoroTask>

namespace lirafon {

// Where an unreadable "music_server" text is kept before anything can save over it.
inline constexpr const char* serverRegistryBackupKey = "music_server_backup";

// Start-up: reads the server registry and every settings group into `appSettings()`, then runs
// the configuration migration. A group that cannot be read is logged and takes its default
// object; the others still load. Run once, after the logger set-up.
QCoro::Task<> loadSettings();

}  // namespace lirafon
