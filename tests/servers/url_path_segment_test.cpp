#include "servers/url_path_segment.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <stdexcept>

namespace lirafon {
namespace {

TEST(UrlPathSegmentTest, AnIdStaysOneSegmentOfItsPath) {
  const struct {
    QString id;
    QString segment;
  } cases[] = {
      {"song-1_a", "song-1_a"},
      {"../admin", "..%2Fadmin"},
      {"...", "..."},
      {"a?b#c", "a%3Fb%23c"},
      {"a b%", "a%20b%25"},
      {QString::fromUtf8("歌"), "%E6%AD%8C"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(urlPathSegment(c.id), c.segment) << c.id.toStdString();
    const QUrl url("http://127.0.0.1/Items/" + urlPathSegment(c.id) + "/x");
    EXPECT_EQ(url.toEncoded(), "http://127.0.0.1/Items/" + c.segment.toLatin1() + "/x") << c.id.toStdString();
  }
}

TEST(UrlPathSegmentTest, ADotSegmentIsRefused) {
  EXPECT_THROW(urlPathSegment(".."), std::invalid_argument);
  EXPECT_THROW(urlPathSegment("."), std::invalid_argument);
}

}  // namespace
}  // namespace lirafon
