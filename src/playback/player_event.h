#pragma once

#include <QList>

#include <chrono>
#include <optional>
#include <type_traits>
#include <variant>

#include "core/enums.h"
#include "core/records/audio_info.h"
#include "playback/lyric_line.h"
#include "playback/output_device.h"
#include "playback/playback_position.h"

namespace lirafon {

// The current queue entry, or none.
struct AudioInfoEvent {
  std::optional<AudioInfo> audioInfo;
};

// The queue's songs in play order.
struct QueueEvent {
  QList<AudioInfo> queue;
};

struct PlayingEvent {
  bool playing = false;
};

// The duration of the player's current media.
struct DurationEvent {
  std::chrono::microseconds duration{0};
};

struct PositionEvent {
  PlaybackPosition position;
};

// The devices of every player, in the order the players were created.
struct PlayableDevicesEvent {
  QList<OutputDevice> playableDevices;
};

// None clears the shown line.
struct LyricLineEvent {
  std::optional<LyricLine> lyricLine;
};

// One item of the controller's channel and of the app-wide `playerEvents` channel: its type is
// the alternative it holds, and the alternative carries exactly that type's payload.
using PlayerEvent = std::variant<PlayingEvent, PositionEvent, DurationEvent, AudioInfoEvent,
                                 LyricLineEvent, QueueEvent, PlayableDevicesEvent>;

template <PlayerEventType type>
using PlayerEventOf = std::variant_alternative_t<static_cast<size_t>(enumIndex(type)), PlayerEvent>;

// The alternatives are declared in the order of PlayerEventType.
static_assert(std::variant_size_v<PlayerEvent> == static_cast<size_t>(enumCount<PlayerEventType>()));
static_assert(std::is_same_v<PlayerEventOf<PlayerEventType::playing>, PlayingEvent> &&
              std::is_same_v<PlayerEventOf<PlayerEventType::position>, PositionEvent> &&
              std::is_same_v<PlayerEventOf<PlayerEventType::duration>, DurationEvent> &&
              std::is_same_v<PlayerEventOf<PlayerEventType::audioInfo>, AudioInfoEvent> &&
              std::is_same_v<PlayerEventOf<PlayerEventType::lyricLine>, LyricLineEvent> &&
              std::is_same_v<PlayerEventOf<PlayerEventType::queue>, QueueEvent> &&
              std::is_same_v<PlayerEventOf<PlayerEventType::playableDevices>, PlayableDevicesEvent>);

inline PlayerEventType playerEventType(const PlayerEvent& event) {
  return static_cast<PlayerEventType>(event.index());
}

}  // namespace lirafon
