/*
 * Gives a lyrics candidate its printed form, which takes in the whole lyric text as its last
 * field.
 */
#include "core/records/lyrics_info.h"

#include "core/records/printed_form.h"

namespace lirafon {

QString LyricsInfo::toString() const {
  return PrintedForm(QStringLiteral("LyricsInfo"))
      .field("title", title)
      .field("artist", artist)
      .field("id", id)
      .field("plugin", plugin)
      .field("lyric", lyric)
      .text();
}

}  // namespace lirafon
