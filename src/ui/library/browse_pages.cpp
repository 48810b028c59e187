#include "ui/library/browse_pages.h"

#include "ui/library/albums/album_list_page.h"
#include "ui/library/artists/artist_detail_page.h"
#include "ui/library/artists/artist_list_page.h"
#include "ui/library/search/search_page.h"
#include "ui/library/song_details/song_details_page.h"
#include "ui/library/tools/library_tool_pages.h"

namespace lirafon {

void registerLibraryBrowsePages() {
  registerAlbumListPage();
  registerArtistListPage();
  registerArtistDetailPage();
  registerSearchPage();
  registerSongDetailsPage();
  registerLibraryToolPages();
}

}  // namespace lirafon
