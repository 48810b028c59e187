#include "core/json_decode.h"

#include <string>

namespace lirafon {

namespace {

// Counts the nesting of arrays and objects outside strings, so that a hostile document is
// refused before the parser builds a tree that later recursive copies would overflow on.
bool nestsTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > kMaxDocumentDepth) {
          return true;
        }
        break;
      case ']':
      case '}':
        --depth;
        break;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

nlohmann::ordered_json decodeJson(std::string_view text) {
  if (nestsTooDeep(text)) {
    throw DocumentDecodeError("JSON document nested deeper than " + std::to_string(kMaxDocumentDepth) +
                              " levels");
  }
  try {
    return nlohmann::ordered_json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& error) {
    throw DocumentDecodeError("not valid JSON at byte " + std::to_string(error.byte));
  } catch (const nlohmann::json::exception&) {
    // out_of_range for numbers such as 1e400; the library's text quotes the number.
    throw DocumentDecodeError("JSON document holds a value out of range");
  }
}

}  // namespace lirafon
