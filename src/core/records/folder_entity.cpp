/*
 * Maps a folder to its table row and back by column name. The songs and subfolders are left out in
 * both directions, so a folder read from a row has neither until they are set elsewhere.
 */
#include "core/records/folder_entity.h"

#include "core/records/row_value.h"

namespace lirafon {

RowMap FolderEntity::toMap() const {
  return rowMapOf({
      {QStringLiteral("_id"), variantOf(id)},
      {QStringLiteral("folder_name"), name},
      {QStringLiteral("folder_name_alpha"), variantOf(nameAlpha)},
      {QStringLiteral("folder_path"), path},
      {QStringLiteral("parent_id"), variantOf(parentId)},
  });
}

FolderEntity FolderEntity::fromMap(const RowMap& row) {
  const RowReader r(row, "folder");
  FolderEntity f;
  // The id, alphabetical name and parent id may be none; the name and path are read as required
  // texts.
  f.id = r.optionalText(QStringLiteral("_id"));
  f.name = r.text(QStringLiteral("folder_name"));
  f.nameAlpha = r.optionalText(QStringLiteral("folder_name_alpha"));
  f.path = r.text(QStringLiteral("folder_path"));
  f.parentId = r.optionalText(QStringLiteral("parent_id"));
  return f;
}

FolderEntity folderEntityFromRow(const RowMap& row) {
  return FolderEntity::fromMap(row);
}

}  // namespace lirafon
