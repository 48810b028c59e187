#pragma once

namespace lirafon {

// Fired on `appEventBus` when stored songs changed under the lists (downloads, long-audio saves,
// play counts, playlist edits, an m3u import): every song list that listens reloads its rows.
struct SongListRefreshEvent {};

}  // namespace lirafon
