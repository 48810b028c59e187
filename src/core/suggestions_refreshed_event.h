#pragma once

namespace lirafon {

// Fired on `appEventBus` when the song-list page rebuilt the daily suggestions with a new seed;
// the home page reloads its suggestions on it.
struct SuggestionsRefreshedEvent {};

}  // namespace lirafon
