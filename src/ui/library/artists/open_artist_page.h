#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

namespace lirafon {

// The artist page of a song (the song that plays when none is given): the song's first album
// artist, else its first artist, read through the library, with the colours of the artist's
// picture. "Failed to get artist info" when the library has no such artist; nothing but a
// warning in the log without a song or a server.
QCoro::Task<void> openArtistPageOfSong(std::optional<QString> songId = std::nullopt);

}  // namespace lirafon
