/*
 * Checks that the JSON decoder accepts nesting up to kMaxDocumentDepth and rejects bad input with
 * DocumentDecodeError, whose message must not repeat the input.
 */
#include "core/json_decode.h"

#include <gtest/gtest.h>

#include <string>

namespace lirafon {
namespace {

std::string nested(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(DecodeJson, ReadsDocumentsUpToTheDepthLimit) {
  // The brackets inside the string value are text and must not disturb the parse.
  EXPECT_EQ(decodeJson(R"({"a":[1,{"b":"]]]\"{"}]})")["a"][1]["b"], "]]]\"{");
  EXPECT_NO_THROW(decodeJson(nested(kMaxDocumentDepth)));
}

TEST(DecodeJson, RefusesHostileDocumentsWithItsOwnErrorAndNoQuote) {
  const std::string secretish = R"({"loginInfo":"hunter2)";
  // In order: far too deep, a number beyond the range of a double, an unterminated string, and one
  // level over the limit.
  for (const std::string& text : {nested(100000), std::string(R"({"volume":1e400})"), secretish,
                                  nested(kMaxDocumentDepth + 1)}) {
    try {
      decodeJson(text);
      ADD_FAILURE() << "accepted a document of " << text.size() << " bytes";
    } catch (const DocumentDecodeError& error) {
      EXPECT_EQ(std::string(error.what()).find("hunter2"), std::string::npos);
      EXPECT_EQ(std::string(error.what()).find("1e400"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace lirafon
