#pragma once

#include <QString>

#include "core/enums.h"
#include "core/records/album.h"
#include "core/records/json_reader.h"
#include "servers/http_request.h"

namespace lirafon {

// What sets Jellyfin and Emby apart while they speak one API: one set of values per kind, chosen
// when the service is made. Whatever is not here is the same for both; where the two differ in
// how an operation works rather than in a value (playlist listing and creation, lyrics, folder
// listing), JellyfinService and EmbyService each carry their own.
struct MediaBrowserDialect {
  MusicServerType kind;
  // The `type` of the server information.
  QString serverInfoType;
  // Songs take their own "Id" as cover id instead of "AlbumPrimaryImageTag".
  bool songCoverIsOwnId;
  Album (*readAlbum)(const OrderedJson& item);
  // "Fields" and "EnableImageTypes" of the album pages.
  QString albumFields;
  QString albumImageTypes;
  // "Fields" of an album's songs.
  QString albumSongFields;
  // "Fields" of the song lists, the similar songs and the random item of the server information.
  QString songFields;
  // "fields" of a playlist's songs.
  QString playlistSongFields;
  // The formatDate pattern of a played item's "datePlayed".
  QString playDatePattern;
  // The size query of a cover address.
  QString coverSizeQuery;
  // A cover id other than the item's own gives a second cover address.
  bool coverFallsBackToCoverArtId;
  // A playlist edit counts as done only when answered with 204, else once the request completed.
  bool playlistEditNeeds204;
  // How the keep-alive "System/Ping" answer is taken.
  ResponseType keepAliveAnswer;
  // Printed before the error when the library scan state cannot be read.
  QString scanFailureText;
};

const MediaBrowserDialect& jellyfinDialect();
const MediaBrowserDialect& embyDialect();

}  // namespace lirafon
