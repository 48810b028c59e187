#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

namespace lirafon {

// Opens the artist page of a song (the song that plays without an id): its first album artist,
// else its first artist, read through the library with its colours taken from the artist's
// picture. "Failed to get artist info" when the server knows no such artist; a song that is not
// there is only logged.
QCoro::Task<void> openArtistPage(std::optional<QString> songId = std::nullopt);

}  // namespace lirafon
