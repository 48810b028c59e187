#pragma once

#include <QList>
#include <QString>

#include "core/records/album.h"
#include "core/records/artist.h"
#include "core/records/json_reader.h"
#include "core/records/playlist.h"
#include "core/records/song.h"
#include "servers/list_items.h"
#include "servers/server_folder.h"

namespace lirafon {

// Audio Station answer items to records. Albums and artists have no id of their own on this
// server: theirs is the MD5 of their name, so a name gives the same id on every server. A song
// or playlist without an id, a required member that is missing, or any member of another JSON
// type, fails the read with RecordReadError (a list leaves that item out, see ListItems); null
// counts as missing.

// A song item asked for with "song_tag,song_audio,song_rating"; one without them has no tags or
// file data. `position` is the item's place in its answer from 0 (its creation time is that many
// minutes after the epoch, so the songs of one answer keep their order).
Song songFromAudioStation(const OrderedJson& item, int position);
Album albumFromAudioStation(const OrderedJson& item);
Artist artistFromAudioStation(const OrderedJson& item);
// `owner`: the signed-in user, who sees the playlist.
Playlist playlistFromAudioStation(const OrderedJson& item, const QString& owner);
// `topLevel`: the listing is the library's top level, where a personal folder is marked as
// the user's home.
ServerFolder folderFromAudioStation(const OrderedJson& item, bool topLevel);

// The list member `name` of an answer's data, each entry read in answer order; an entry that
// cannot be read is left out (ListItems). A missing member or one that is not a list fails with
// RecordReadError.
const OrderedJson& answerListOf(const OrderedJson& data, const char* name);

template <typename T, typename Read>
ListItems<T> readAnswerList(const OrderedJson& data, const char* name, Read read) {
  return readJsonItems<T>(answerListOf(data, name), "id", read);
}

ListItems<Song> songsFromAudioStation(const OrderedJson& data, const char* name = "songs");

}  // namespace lirafon
