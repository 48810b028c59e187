#pragma once

namespace lirafon {

// Registers the library's browsing pages with the route table: albums, artists, an artist, the
// search and a song's details.
void registerLibraryBrowsePages();

}  // namespace lirafon
