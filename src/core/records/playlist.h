#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace lirafon {

// A playlist as a media server describes it.
struct Playlist {
  std::optional<QString> id;
  QString name;
  qint64 songCount = 0;
  qint64 duration = 0;
  // `public` is a keyword; the stored column keeps the name "public".
  bool isPublic = false;
  QString owner;
  QDateTime createTime;
  QDateTime updateTime;

  QString toString() const;
};

}  // namespace lirafon
