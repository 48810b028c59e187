#pragma once

#include <optional>

#include "core/text_pair.h"
#include "servers/http_response.h"

namespace lirafon {

// Why the server's answer to a song's stream gives the player nothing to play, as the user is
// told it; none for an answer of audio.
std::optional<TextPair> streamFailureOf(const HttpResponse& answer);

// The reason told when the server's address answers nothing at all.
TextPair unreachableServerReason();

}  // namespace lirafon
