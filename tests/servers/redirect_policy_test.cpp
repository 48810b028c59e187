#include <gtest/gtest.h>

#include "servers/redirect_policy.h"

namespace lirafon {
namespace {

TEST(RedirectPolicyTest, OnlyRedirectsThatKeepOrRaiseSafetyAreFollowed) {
  struct Case {
    const char* from;
    const char* to;
    bool followed;
  };
  const QList<Case> cases{
      {"http://a/x", "https://b/y", true},     {"https://a/x", "https://b/y", true},
      {"http://a/x", "http://b/y", true},      {"https://a/x", "http://a/y", false},
      {"http://a/x", "ftp://a/y", false},      {"http://a/x", "file:///etc/passwd", false},
      {"https://a/x", "data:text/plain,x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!redirectRefusal(QUrl(c.from), QUrl(c.to)).has_value(), c.followed) << c.from << " → " << c.to;
  }
}

TEST(RedirectPolicyTest, ABodyGoesOnlyToTheOriginItWasMeantFor) {
  struct Case {
    int status;
    const char* method;
    const char* target;
    const char* method_after;
    bool keepsBody;
  };
  const QList<Case> cases{
      {307, "POST", "http://origin/next", "POST", true},  {308, "PUT", "http://origin:80/next", "PUT", true},
      {307, "POST", "http://other/next", "GET", false},   {308, "PUT", "https://origin/next", "GET", false},
      {303, "POST", "http://origin/next", "GET", false},  {302, "POST", "http://origin/next", "GET", false},
      {302, "PUT", "http://origin/next", "PUT", true},    {307, "HEAD", "http://other/next", "HEAD", false},
  };
  const Hop from{"", QUrl("http://origin/upload"), {{"content-type", "application/json"}, {"Accept", "*/*"}},
                 "{\"a\":1}"};
  for (const Case& c : cases) {
    Hop sent = from;
    sent.method = c.method;

    const Hop next = redirected(sent, QUrl(c.target), c.status, {});

    const std::string label = std::to_string(c.status) + " " + c.method + " " + c.target;
    EXPECT_EQ(next.method, c.method_after) << label;
    EXPECT_EQ(!next.body.isEmpty(), c.keepsBody) << label;
    EXPECT_EQ(next.headers.contains("content-type"), c.keepsBody) << label;
    EXPECT_EQ(next.headers.value("accept"), "*/*") << label;
    EXPECT_EQ(next.url, QUrl(c.target)) << label;
  }
}

}  // namespace
}  // namespace lirafon
