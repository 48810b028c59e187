#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string_view>

namespace lirafon {

// Far above the nesting of any answer a server sends or any value the program stores (under 10),
// and far below what would exhaust the stack in the recursive copies and dumps of a document.
inline constexpr int kMaxDocumentDepth = 512;

// A JSON or XML document that is malformed or nested deeper than kMaxDocumentDepth. The text
// never quotes the document, which may hold a secret.
class DocumentDecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses untrusted JSON text (a server answer, a stored value). Throws DocumentDecodeError on a
// syntax error, a number out of range or nesting deeper than kMaxDocumentDepth.
nlohmann::ordered_json decodeJson(std::string_view text);

}  // namespace lirafon
