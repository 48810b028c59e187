#include "ui/library/tools/library_tool_pages.h"

#include "app/routes/route_pages.h"
#include "app/routes/route_query.h"
#include "ui/library/tools/duplicate_detail_page.h"
#include "ui/library/tools/duplicate_detection_page.h"
#include "ui/library/tools/unorganized_songs_page.h"

namespace lirafon {

void registerLibraryToolPages() {
  RoutePages& pages = appRoutePages();
  pages.add(QStringLiteral("/duplicate_detection"), [](const RouteMatch& match) -> QWidget* {
    return new DuplicateDetectionPage(artistFromRouteQuery(match.queryParameters));
  });
  pages.add(QStringLiteral("/duplicate_detail"), [](const RouteMatch& match) -> QWidget* {
    return new DuplicateDetailPage(songIdsFromRouteQuery(match.queryParameters));
  });
  pages.add(QStringLiteral("/unorganized_detail"), [](const RouteMatch& match) -> QWidget* {
    return new UnorganizedSongsPage(artistFromRouteQuery(match.queryParameters));
  });
}

}  // namespace lirafon
