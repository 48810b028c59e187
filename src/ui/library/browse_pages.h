#pragma once

namespace lirafon {

// Registers the library's browsing pages with the route table: albums, artists, an artist, the
// search, a song's details and the artist's library tools.
void registerLibraryBrowsePages();

}  // namespace lirafon
