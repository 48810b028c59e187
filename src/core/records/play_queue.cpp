/*
 * Keeps a queue's songs apart from the order they are played in, and saves and restores all but
 * the songs. The current place is found in two steps: the current index picks an entry of the play
 * order, and that entry picks a song. Either step can miss, and the methods differ in whether they
 * throw, give none or skip the entry.
 */
#include "core/records/play_queue.h"

#include <numeric>
#include <stdexcept>

#include "core/records/json_reader.h"
#include "core/records/record_read_error.h"

namespace lirafon {
namespace {

// A count of 3 gives 0, 1, 2; a count of 0 gives an empty order.
QList<int> identityOrder(qsizetype count) {
  QList<int> order(count);
  std::iota(order.begin(), order.end(), 0);
  return order;
}

}  // namespace

// Members are initialised in the order they are declared, so `songs` must stay declared before
// `effectiveIndices`: the identity order is sized from the member, as the parameter of the same
// name has already been moved from.
PlayQueue::PlayQueue(QList<AudioInfo> songs, std::optional<int> currentIndex,
                     QList<int> effectiveIndices, QString id, PlayMode playMode, qint64 position,
                     std::optional<PageInfo> pageInfo)
    : id(std::move(id)),
      songs(std::move(songs)),
      effectiveIndices(effectiveIndices.isEmpty() ? identityOrder(this->songs.size())
                                                  : std::move(effectiveIndices)),
      currentIndex(currentIndex),
      position(position),
      playMode(playMode),
      pageInfo(std::move(pageInfo)) {}

std::optional<int> PlayQueue::currentSongIndex() const {
  if (!currentIndex) return std::nullopt;
  if (*currentIndex < 0 || *currentIndex >= effectiveIndices.size()) {
    throw std::out_of_range("play queue: current index " + std::to_string(*currentIndex) +
                            " lies outside the play order of " +
                            std::to_string(effectiveIndices.size()));
  }
  // With the order {2, 0, 1} and current index 0 this gives song 2. The entry is not checked
  // against the songs; callers have to do that.
  return effectiveIndices[*currentIndex];
}

QList<AudioInfo> PlayQueue::songsInPlayOrder() const {
  QList<AudioInfo> ordered;
  ordered.reserve(effectiveIndices.size());
  for (const int index : effectiveIndices) {
    // Skipped entries make the result shorter than the play order, so currentIndex need not point
    // to the same song in it.
    if (index >= 0 && index < songs.size()) {
      ordered.append(songs[index]);
    }
  }
  return ordered;
}

// Follows the same two steps as currentSongIndex, but gives none where that one throws. The song
// returned is a copy; changes to it reach the queue only through setCurrentSong.
std::optional<AudioInfo> PlayQueue::currentSong() const {
  if (!currentIndex || *currentIndex < 0 || *currentIndex >= effectiveIndices.size()) {
    return std::nullopt;
  }
  const int index = effectiveIndices[*currentIndex];
  if (index < 0 || index >= songs.size()) {
    return std::nullopt;
  }
  return songs[index];
}

void PlayQueue::setCurrentSong(const AudioInfo& song) {
  const std::optional<int> index = currentSongIndex();
  if (!index) throw std::logic_error("play queue: no current song to replace");
  if (*index < 0 || *index >= songs.size()) {
    throw std::out_of_range("play queue: play order names song " + std::to_string(*index) +
                            " of " + std::to_string(songs.size()));
  }
  // Only the song changes; the play order and the current index still point to the same slot.
  songs[*index] = song;
}

OrderedJson PlayQueue::toJson() const {
  OrderedJson json = OrderedJson::object();
  json["id"] = jsonOf(id);
  json["effectiveIndices"] = OrderedJson::array();
  for (const int index : effectiveIndices) json["effectiveIndices"].push_back(index);
  json["currentIndex"] = currentIndex ? OrderedJson(*currentIndex) : OrderedJson();
  json["position"] = position;
  json["playMode"] = enumIndex(playMode);
  json["pageInfo"] = pageInfo ? pageInfo->toJson() : OrderedJson();
  return json;
}

// The caller has to supply the songs afterwards. An empty or missing play order stays empty, since
// the identity order is made only by the constructor that takes songs, and the current index is
// not checked against the order here.
PlayQueue PlayQueue::fromJson(const OrderedJson& json) {
  const JsonReader r(json, "PlayQueue");
  PlayQueue queue;
  queue.id = r.text("id");
  queue.effectiveIndices = r.optionalIntList("effectiveIndices").value_or(QList<int>());
  queue.currentIndex = r.optionalInt("currentIndex");
  queue.position = r.integer("position");
  queue.playMode = enumFromIndex<PlayMode>(r.optionalInteger("playMode").value_or(1));
  const OrderedJson* page = r.optionalObject("pageInfo");
  // A missing or null page becomes one with empty texts, so a queue saved without a page does not
  // read back as having none.
  queue.pageInfo = page ? PageInfo::fromJson(*page) : PageInfo{"", "", "", ""};
  return queue;
}

}  // namespace lirafon
