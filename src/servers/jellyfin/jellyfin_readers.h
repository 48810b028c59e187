#pragma once

#include <QString>

#include <optional>

#include "core/records/album.h"
#include "core/records/artist.h"
#include "core/records/json_reader.h"
#include "core/records/playlist.h"
#include "core/records/scan_status.h"
#include "core/records/song.h"
#include "servers/list_items.h"
#include "servers/server_folder.h"

namespace lirafon {

// Jellyfin and Emby items to records. Members are read by their exact names with fixed types:
// an item without "Id", a required member that is missing, or any member of another type, fails
// the read with RecordReadError (a list leaves that item out, see ListItems); null counts as
// missing. The servers leave out what a request did not ask for or what is empty: an item seen
// outside a user's view has no "UserData" (no favourite, no plays).

// Whole seconds of a "RunTimeTicks" count (100 ns each), rounded up.
qint64 secondsOfTicks(qint64 ticks);

// An "Audio" item. Without "MediaSources" it has no media source, and takes its container, size,
// bit rate and path from the item itself. `coverIsOwnId`: the cover id is the item's own "Id"
// (Emby) rather than "AlbumPrimaryImageTag" (Jellyfin).
Song songFromJellyfin(const OrderedJson& item, bool coverIsOwnId = false);
// A "MusicAlbum" item. Emby takes the cover id from "PrimaryImageItemId" when there is one,
// Jellyfin always from "Id".
Album albumFromEmby(const OrderedJson& item);
Album albumFromJellyfin(const OrderedJson& item);
Artist artistFromJellyfin(const OrderedJson& item);
Playlist playlistFromJellyfin(const OrderedJson& item, const QString& owner);
// An entry of an Emby folder listing: an "Audio" item is a song (own-id cover), a folder item
// ("IsFolder" true) a folder, anything else (also an entry without "IsFolder") none.
std::optional<FolderItem> folderItemFromEmby(const OrderedJson& item);

// The scan state of the "ScheduledTasks" answer: each "RefreshLibrary" task in turn sets
// `scanning` (its "State" is not "Idle") and `lastScan` (its last run's "StartTimeUtc", in
// UTC), the last one winning. Fields are set as they are read, so a task that cannot be read
// fully (one that never ran has no "LastExecutionResult") leaves what was read before it.
void readLibraryScan(const OrderedJson& tasks, ScanStatus& status);

// The "Items" list of a list answer, and its "TotalRecordCount" (none when absent).
const OrderedJson& itemsOf(const OrderedJson& answer);
std::optional<int> totalRecordCountOf(const OrderedJson& answer);

// Every entry of a list answer's "Items" through `read`; an entry that cannot be read is left out
// (ListItems). An answer without an "Items" list fails.
template <typename T, typename Read>
ListItems<T> readItems(const OrderedJson& answer, Read read) {
  return readJsonItems<T>(itemsOf(answer), "Id", read);
}

}  // namespace lirafon
