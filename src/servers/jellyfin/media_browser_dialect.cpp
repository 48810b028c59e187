#include "servers/jellyfin/media_browser_dialect.h"

#include "servers/jellyfin/jellyfin_readers.h"

namespace lirafon {

const MediaBrowserDialect& jellyfinDialect() {
  static const MediaBrowserDialect dialect{
      .kind = MusicServerType::jellyfin,
      .serverInfoType = QStringLiteral("Jellyfin"),
      .songCoverIsOwnId = false,
      .readAlbum = albumFromJellyfin,
      .albumFields = QStringLiteral("SortName,BasicSyncInfo,ChildCount,DateCreated"),
      .albumImageTypes = QStringLiteral("Primary,Backdrop,Banner,Thumb"),
      .albumSongFields =
          QStringLiteral("ItemCounts,PrimaryImageAspectRatio,BasicSyncInfo,CanDelete,MediaSourceCount,MediaSources"),
      .songFields = QStringLiteral("AudioInfo,SortName,MediaSources,DateCreated"),
      .playlistSongFields = QStringLiteral("SortName,CanDelete,MediaSources,DateCreated"),
      .playDatePattern = QStringLiteral("yyyy-MM-ddTHH:mm:ss.SSS"),
      .coverSizeQuery = QStringLiteral("fillHeight=600&fillWidth=600"),
      .coverFallsBackToCoverArtId = false,
      .playlistEditNeeds204 = true,
      .keepAliveAnswer = ResponseType::json,
      .scanFailureText = QStringLiteral("failed to fetch scan status: "),
  };
  return dialect;
}

const MediaBrowserDialect& embyDialect() {
  static const MediaBrowserDialect dialect{
      .kind = MusicServerType::emby,
      .serverInfoType = QStringLiteral("Emby"),
      .songCoverIsOwnId = true,
      .readAlbum = albumFromEmby,
      .albumFields = QStringLiteral("SortName,BasicSyncInfo,ChildCount,DateCreated,ProductionYear"),
      .albumImageTypes = QStringLiteral("Primary,Backdrop,Thumb"),
      .albumSongFields = QStringLiteral(
          "ItemCounts,PrimaryImageAspectRatio,BasicSyncInfo,CanDelete,MediaSourceCount,MediaSources,ProductionYear"),
      .songFields = QStringLiteral("AudioInfo,SortName,MediaSources,DateCreated,ProductionYear"),
      .playlistSongFields = QStringLiteral("SortName,CanDelete,MediaSources,DateCreated,ProductionYear"),
      .playDatePattern = QStringLiteral("yyyyMMddHHmmss"),
      .coverSizeQuery = QStringLiteral("maxHeight=600&maxWidth=600"),
      .coverFallsBackToCoverArtId = true,
      .playlistEditNeeds204 = false,
      .keepAliveAnswer = ResponseType::plain,
      .scanFailureText = QStringLiteral("failed to fetch scheduled tasks: "),
  };
  return dialect;
}

}  // namespace lirafon
