#pragma once

#include <QCoroTask>

namespace lirafon {

// The rows one library reset deleted, per table.
struct LibraryResetCounts {
  int artists = 0;
  int albums = 0;
  int songs = 0;
  int playlists = 0;
  int playlistRelations = 0;
  int downloadTasks = 0;
  int folders = 0;
};

// Deletes every row of artist, album, song, song_list, song_list_relation, download_task and
// folder in one transaction, through `appDatabase`: a failure of any of them leaves all seven
// tables as they were. The local song states stay, but for their place in the saved queue.
QCoro::Task<LibraryResetCounts> deleteLibraryRows();

}  // namespace lirafon
