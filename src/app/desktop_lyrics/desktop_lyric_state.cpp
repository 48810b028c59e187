#include "app/desktop_lyrics/desktop_lyric_state.h"

#include <exception>

#include "core/json_decode.h"

namespace lirafon {

using namespace json_writers;

Json DesktopLyricState::toJson() const {
  return Json{{"isPlaying", isPlaying},
              {"inSettingPage", inSettingPage},
              {"inBackground", inBackground},
              {"firstLine", text(firstLine)},
              {"secondLine", text(secondLine)},
              {"useLastLyric", useLastLyric},
              {"playerSettings", playerSettings ? playerSettings->toJson() : Json(nullptr)}};
}

DesktopLyricState DesktopLyricState::fromJson(const Json& object) {
  const JsonReader members(object, "DesktopLyricState");
  DesktopLyricState state;
  state.isPlaying = members.boolOr("isPlaying", false);
  state.inSettingPage = members.boolOr("inSettingPage", false);
  state.inBackground = members.boolOr("inBackground", false);
  state.firstLine = members.optionalText("firstLine");
  state.secondLine = members.optionalText("secondLine");
  state.useLastLyric = members.boolOr("useLastLyric", true);
  if (const Json* settings = members.optionalObject("playerSettings")) {
    state.playerSettings = PlayerSettings::fromJson(*settings);
  }
  return state;
}

QByteArray DesktopLyricState::toMessage() const {
  return QByteArray::fromStdString(toJson().dump());
}

std::optional<DesktopLyricState> DesktopLyricState::fromMessage(const QByteArray& message) {
  try {
    const Json document = decodeJson(std::string_view(message.constData(), static_cast<size_t>(message.size())));
    if (!document.is_object()) {
      return std::nullopt;
    }
    return fromJson(document);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace lirafon
