#include "core/records/playlist.h"

#include "core/records/printed_form.h"

namespace lirafon {

QString Playlist::toString() const {
  return PrintedForm(QStringLiteral("Playlist"))
      .field("id", id)
      .field("name", name)
      .field("songCount", songCount)
      .field("duration", duration)
      .field("public", isPublic)
      .field("owner", owner)
      .field("createTime", createTime)
      .field("updateTime", updateTime)
      .text();
}

}  // namespace lirafon
