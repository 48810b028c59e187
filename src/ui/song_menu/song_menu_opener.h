#pragma once

#include <QCoroTask>

#include <optional>

#include "core/enums.h"
#include "core/records/song_entity.h"

namespace lirafon {

// Opens the menu of actions for one song in the window's side panel and completes once it has
// closed, with its result: `removeFromSongList` when the user chose Remove (offered only when
// `removable`), none otherwise.
QCoro::Task<std::optional<PopupMenuType>> openSongMenu(SongEntity song, bool removable);

// The menu of the song that plays, read from the library first; nothing without one.
QCoro::Task<void> openSongMenuOfCurrentSong();

}  // namespace lirafon
