#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/records/row_reader.h"
#include "core/records/song_entity.h"

namespace lirafon {

// A folder of the library's folder tree (table folder).
struct FolderEntity {
  std::optional<QString> id;
  QString name;
  std::optional<QString> nameAlpha;
  QString path;
  std::optional<QString> parentId;
  // Not stored: filled when the folder is opened.
  std::optional<QList<SongEntity>> songs;
  std::optional<QList<FolderEntity>> subFolders;

  // _id, folder_name, folder_name_alpha, folder_path, parent_id.
  RowMap toMap() const;
  static FolderEntity fromMap(const RowMap& row);
};

FolderEntity folderEntityFromRow(const RowMap& row);

}  // namespace lirafon
