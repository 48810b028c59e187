#include "playback/stream_failure.h"

#include "playback/audio_answer_check.h"

namespace lirafon {

std::optional<TextPair> streamFailureOf(const HttpResponse& answer) {
  if (answer.status >= 400) {
    return TextPair{QStringLiteral("服务器返回 %1").arg(answer.status),
                    QStringLiteral("the server answered %1").arg(answer.status)};
  }
  // A Subsonic server answers a stream it cannot transcode with its error envelope and status 200.
  if (isMessage(answer)) {
    return TextPair{QStringLiteral("服务器返回的不是音频，可能无法转换为所选音质"),
                    QStringLiteral("the server sent a message instead of the audio; it may not convert the song to "
                                   "the chosen quality")};
  }
  return std::nullopt;
}

TextPair unreachableServerReason() {
  return {QStringLiteral("无法连接到服务器"), QStringLiteral("the server cannot be reached")};
}

}  // namespace lirafon
