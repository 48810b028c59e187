#pragma once

#include <QString>

#include <variant>

#include "core/records/song.h"

namespace lirafon {

// A folder of the server's own folder tree, as folder browsing lists it beside songs.
struct ServerFolder {
  QString id;
  QString name;
  QString path;

  bool operator==(const ServerFolder&) const = default;
};

// One entry of a folder listing: a song or a folder, in the server's order.
using FolderItem = std::variant<Song, ServerFolder>;

}  // namespace lirafon
