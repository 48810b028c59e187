#pragma once

namespace lirafon {

// Fired on `appEventBus` when stored songs changed in a way a shown list cannot see (downloads,
// long-audio saves, play counts, playlist edits, imports): every song list that listens reloads.
struct SongListRefreshEvent {};

}  // namespace lirafon
