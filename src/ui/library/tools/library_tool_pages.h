#pragma once

namespace lirafon {

// The pages of the artist's library tools on their routes: duplicate song detection and its
// detail page, and the unorganized songs.
void registerLibraryToolPages();

}  // namespace lirafon
