#pragma once

#include <memory>

#include "core/settings/custom_api_settings.h"
#include "lyrics/lyric_translator.h"

namespace lirafon {

class HttpClient;

// The translator the custom API settings choose, over the general HTTP client; none for
// `TranslationType::none` and for Baidu without both an app id and an app key.
std::shared_ptr<LyricTranslator> createTranslator(const CustomApiSettings& settings);
std::shared_ptr<LyricTranslator> createTranslator(const CustomApiSettings& settings, HttpClient& client);

}  // namespace lirafon
