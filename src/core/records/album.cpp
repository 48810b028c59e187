#include "core/records/album.h"

#include "core/records/printed_form.h"
#include "core/records/sort_key.h"

namespace lirafon {

Album& Album::computeSortKeys() {
  titleAlpha = sortKeyOf(title);
  artistAlpha = sortKeyOf(artists.join(QString()));
  return *this;
}

QString Album::toString() const {
  return PrintedForm(QStringLiteral("Album"))
      .field("id", id)
      .field("title", title)
      .field("artists", artists)
      .field("year", year)
      .field("coverArtId", coverArtId)
      .field("duration", duration)
      .field("createdTime", createdTime)
      .field("artistIds", artistIds)
      .field("songCount", songCount)
      .text();
}

}  // namespace lirafon
