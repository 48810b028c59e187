#include <gtest/gtest.h>

#include "core/json_decode.h"
#include "servers/subsonic/subsonic_envelope.h"
#include "subsonic_fixtures.h"

namespace lirafon {
namespace {

const QString kXml = QStringLiteral("text/xml; charset=utf-8");

QByteArray envelope(const QByteArray& attributes, const QByteArray& children = {}) {
  return "<?xml version=\"1.0\"?>\n<subsonic-response xmlns=\"http://subsonic.org/restapi\" " + attributes +
         ">" + children + "</subsonic-response>";
}

SubsonicAnswerError refusalOf(const QString& contentType, const QByteArray& body) {
  try {
    readSubsonicAnswer(contentType, body);
  } catch (const SubsonicAnswerError& refusal) {
    return refusal;
  }
  throw std::logic_error("the answer was accepted");
}

TEST(SubsonicEnvelope, OkEnvelopeKeepsTypeVersionAndFirstChild) {
  const SubsonicResponse response = readSubsonicAnswer(kXml, subsonicFixture("get_scan_status.xml"));
  EXPECT_EQ(response.type, "navidrome");
  EXPECT_EQ(response.serverVersion, "0.52.5 (c5560888)");
  ASSERT_TRUE(response.body);
  EXPECT_EQ(response.body->name, "scanStatus");
  EXPECT_EQ(response.body->attribute(u"count"), "5321");
}

TEST(SubsonicEnvelope, ServerVersionFallsBackToMusicTagVersionThenApiVersion) {
  struct Case {
    QByteArray attributes;
    QString serverVersion;
  };
  const Case cases[] = {
      {R"(status="ok" version="1.16.1" serverVersion="0.9" MusicTagVersion="2.0")", "0.9"},
      {R"(status="ok" version="1.16.1" MusicTagVersion="2.0")", "2.0"},
      {R"(status="ok" version="1.16.1")", "1.16.1"},
      {R"(status="ok")", ""},
  };
  for (const Case& c : cases) {
    const SubsonicResponse response = readSubsonicAnswer(kXml, envelope(c.attributes));
    EXPECT_EQ(response.serverVersion, c.serverVersion) << c.attributes.constData();
    EXPECT_FALSE(response.type);
    EXPECT_FALSE(response.body);
  }
}

TEST(SubsonicEnvelope, ContentTypeMustBeXml) {
  const QByteArray body = envelope(R"(status="ok")");
  EXPECT_NO_THROW(readSubsonicAnswer(QStringLiteral("application/xml"), body));
  for (const QString& type : {QStringLiteral("application/json"), QStringLiteral("text/html"), QString()}) {
    const SubsonicAnswerError refusal = refusalOf(type, body);
    EXPECT_EQ(refusal.message, "Response parse error");
    ASSERT_TRUE(refusal.error);
    EXPECT_EQ(refusal.error->type, MSExceptionType::responseParseError);
    EXPECT_EQ(refusal.error->code, "CU_0001");
  }
}

TEST(SubsonicEnvelope, OtherRootElementIsAParseError) {
  const SubsonicAnswerError refusal = refusalOf(kXml, "<html><body>login</body></html>");
  ASSERT_TRUE(refusal.error);
  EXPECT_EQ(refusal.error->type, MSExceptionType::responseParseError);
}

TEST(SubsonicEnvelope, ErrorCodesMapToTheProgramsKinds) {
  struct Case {
    QByteArray code;
    MSExceptionType type;
    QString programCode;
  };
  const Case cases[] = {
      {R"(code="10")", MSExceptionType::missingParameter, "CT_0003"},
      {R"(code="20")", MSExceptionType::clientVersionTooLow, "CU_0004"},
      {R"(code="30")", MSExceptionType::serverVersionTooLow, "SU_0002"},
      {R"(code="40")", MSExceptionType::invalidUsernameOrPassword, "CU_0002"},
      {R"(code="41")", MSExceptionType::unsupportedAuthenticationMethod, "CU_0005"},
      {R"(code="50")", MSExceptionType::insufficientPermissions, "CU_0006"},
      {R"(code="60")", MSExceptionType::trialExpired, "SU_0003"},
      {R"(code="70")", MSExceptionType::serverError, "SU_70"},
      {R"(code="0")", MSExceptionType::serverError, "SU_0"},
      {R"(code="")", MSExceptionType::serverError, "SU_"},
      {"", MSExceptionType::serverError, "SU_"},
  };
  for (const Case& c : cases) {
    const SubsonicAnswerError refusal = refusalOf(
        kXml, envelope(R"(status="failed" version="1.12.0")", "<error " + c.code + R"( message="Nope"/>)"));
    ASSERT_TRUE(refusal.error) << c.code.constData();
    EXPECT_EQ(refusal.error->type, c.type) << c.code.constData();
    EXPECT_EQ(refusal.error->code, c.programCode);
    EXPECT_EQ(refusal.message, "Nope");
    EXPECT_EQ(refusal.apiVersion, "1.12.0");
  }
}

TEST(SubsonicEnvelope, ErrorWithoutMessageHasEmptyMessage) {
  const SubsonicAnswerError refusal = refusalOf(kXml, envelope(R"(status="failed")", R"(<error code="40"/>)"));
  EXPECT_EQ(refusal.message, "");
  EXPECT_EQ(refusal.error->type, MSExceptionType::invalidUsernameOrPassword);
}

TEST(SubsonicEnvelope, StatusRulesWithoutErrorChild) {
  // "failed" without an error child counts as success; no status at all is refused without a kind.
  const SubsonicResponse failedButNoError = readSubsonicAnswer(kXml, envelope(R"(status="failed")", "<ping/>"));
  EXPECT_EQ(failedButNoError.body->name, "ping");

  const SubsonicAnswerError refusal = refusalOf(kXml, envelope(R"(version="1.16.1")"));
  EXPECT_FALSE(refusal.error);

  // "ok" wins over an error child.
  EXPECT_NO_THROW(readSubsonicAnswer(kXml, envelope(R"(status="ok")", R"(<error code="40"/>)")));
}

TEST(SubsonicEnvelope, MalformedXmlFailsWithoutAKind) {
  EXPECT_THROW(readSubsonicAnswer(kXml, "<subsonic-response status=\"ok\"><song></subsonic-response>"),
               XmlFormatError);
  EXPECT_THROW(readSubsonicAnswer(kXml, ""), XmlFormatError);
}

TEST(SubsonicEnvelope, DocumentTypeDeclarationsAndEntitiesAreRefused) {
  const QByteArray withEntity =
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"boom\">]>"
      "<subsonic-response status=\"ok\"><song title=\"&e;\"/></subsonic-response>";
  EXPECT_THROW(readSubsonicAnswer(kXml, withEntity), XmlFormatError);
  const QByteArray external =
      "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"file:///etc/passwd\">"
      "<subsonic-response status=\"ok\"/>";
  EXPECT_THROW(readSubsonicAnswer(kXml, external), XmlFormatError);
  const QByteArray undeclared = "<subsonic-response status=\"ok\"><song title=\"&nope;\"/></subsonic-response>";
  EXPECT_THROW(readSubsonicAnswer(kXml, undeclared), XmlFormatError);
}

QByteArray nestedEnvelope(int depth, const QByteArray& innermostText = {}) {
  QByteArray xml = "<subsonic-response status=\"ok\">";
  for (int level = 1; level < depth; ++level) {
    xml += "<d>";
  }
  xml += innermostText;
  for (int level = 1; level < depth; ++level) {
    xml += "</d>";
  }
  return xml + "</subsonic-response>";
}

void expectParseError(const QByteArray& body) {
  const SubsonicAnswerError refusal = refusalOf(kXml, body);
  EXPECT_EQ(refusal.message, "Response parse error");
  ASSERT_TRUE(refusal.error);
  EXPECT_EQ(refusal.error->type, MSExceptionType::responseParseError);
}

TEST(SubsonicEnvelope, TextContentJoinsTextAndCharacterData) {
  const XmlElement lyrics = subsonicFixtureBody("get_lyrics.xml");
  EXPECT_EQ(lyrics.text(), "[00:01.00]First line & more\n[00:05.50]Second <line>");
}

TEST(SubsonicEnvelope, TextOfMixedContentFollowsDocumentOrder) {
  const XmlElement root = readXmlDocument("<a>x<b>y<c>z</c><c/>w</b>v<b>u</b></a>");
  EXPECT_EQ(root.text(), "xyzwvu");
  EXPECT_EQ(root.ownText, "xv");
  EXPECT_EQ(root.children.at(0).text(), "yzw");
  EXPECT_EQ(root.children.at(1).text(), "u");
}

TEST(SubsonicEnvelope, DeepTextIsKeptOnceByItsOwnElement) {
  const QByteArray text(256 * 1024, 'x');
  const XmlElement root = readXmlDocument(nestedEnvelope(kMaxDocumentDepth, text));
  const XmlElement* innermost = &root;
  for (int level = 1; level < kMaxDocumentDepth; ++level) {
    EXPECT_TRUE(innermost->ownText.isEmpty()) << level;
    innermost = &innermost->children.first();
  }
  EXPECT_EQ(innermost->ownText.size(), text.size());
  EXPECT_EQ(root.text().size(), text.size());
}

TEST(SubsonicEnvelope, NestingBeyondTheDocumentLimitIsAParseError) {
  EXPECT_NO_THROW(readSubsonicAnswer(kXml, nestedEnvelope(kMaxDocumentDepth)));
  expectParseError(nestedEnvelope(kMaxDocumentDepth + 1));
  // Deep enough to overflow the stack in any recursive pass over a tree built from it.
  expectParseError(nestedEnvelope(200'000, "text"));
  EXPECT_THROW(readXmlDocument(nestedEnvelope(kMaxDocumentDepth + 1)), DocumentDecodeError);
}

// What an answer gives, as text: the envelope and the names of the first child's children, or
// the failure.
QString outcomeOf(const QByteArray& body, bool streamed) {
  // Reads the first child as the list readers do, a child at a time.
  const SubsonicBodyReader childNames = [](QXmlStreamReader& reader) -> std::any {
    QStringList names;
    readXmlChildren(reader, 2, [&names](const XmlElement& child) { names << child.name; });
    return names;
  };
  try {
    const SubsonicResponse response = readSubsonicAnswer(kXml, body, streamed ? childNames : SubsonicBodyReader());
    QStringList children;
    if (streamed && response.items.has_value()) {
      children = std::any_cast<QStringList>(response.items);
    } else if (response.body) {
      for (const XmlElement& child : response.body->children) {
        children << child.name;
      }
    }
    return QStringLiteral("ok %1 %2 [%3]").arg(response.type.value_or("-"), response.serverVersion, children.join(','));
  } catch (const SubsonicAnswerError& refusal) {
    return QStringLiteral("refused %1 %2").arg(refusal.message, refusal.error ? refusal.error->code : QStringLiteral("-"));
  } catch (const XmlFormatError&) {
    return QStringLiteral("malformed");
  }
}

TEST(SubsonicEnvelope, AStreamedListGivesWhatTheTreeGives) {
  const QByteArray list = "<searchResult2><song id=\"1\"/><album id=\"2\"><song/></album><song id=\"3\"/></searchResult2>";
  const QByteArray cases[] = {
      envelope(R"(status="ok" type="navidrome" serverVersion="0.9")", list),
      envelope(R"(status="ok")", list + "<other><x/></other>"),
      envelope(R"(status="ok")"),
      envelope(R"(status="ok")", "<empty/>"),
      envelope(R"(status="failed")", "<error code=\"50\" message=\"No\"/>"),
      // Failed without an error child is a success, its list read all the same.
      envelope(R"(status="failed")", list),
      envelope(R"(version="1.16.1")", list),
      "<html><body>login</body></html>",
      "<html><body>login",
      envelope(R"(status="ok")", list).chopped(5),
      envelope(R"(status="ok")", list) + "<trailing/>",
      envelope(R"(status="ok")", "<searchResult2><song title=\"&nope;\"/></searchResult2>"),
      "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"file:///etc/passwd\">" + envelope(R"(status="ok")", list),
      nestedEnvelope(kMaxDocumentDepth),
      nestedEnvelope(kMaxDocumentDepth + 1),
      "",
  };
  for (const QByteArray& body : cases) {
    EXPECT_EQ(outcomeOf(body, true), outcomeOf(body, false)) << body.left(200).constData();
  }
  EXPECT_EQ(outcomeOf(cases[0], true), "ok navidrome 0.9 [song,album,song]");
}

TEST(SubsonicEnvelope, HtmlErrorPages) {
  EXPECT_EQ(htmlErrorMessage("<html><body><h1>502 Bad Gateway</h1></body></html>"), "502 Bad Gateway");
  EXPECT_EQ(htmlErrorMessage("<html><p>Forbidden</p><h2>later</h2></html>"), "Forbidden");
  EXPECT_FALSE(htmlErrorMessage("<html><h1>Bad\nGateway</h1></html>"));
  EXPECT_FALSE(htmlErrorMessage("<html><H1>Upper</H1></html>"));
  EXPECT_FALSE(htmlErrorMessage("Bad Gateway"));
  EXPECT_FALSE(htmlErrorMessage("<h1>x</h1> trailing"));
  // The earliest opening that closes on its line wins, whatever it holds.
  EXPECT_EQ(htmlErrorMessage("<html><p>a</b><h2>b</h2></p></html>"), "a</b><h2>b</h2>");
  EXPECT_EQ(htmlErrorMessage("<html><p>open\n<h3>Gone</h3><p>x</p></html>"), "Gone");
  EXPECT_EQ(htmlErrorMessage("<html><p></p></html>"), "");
}

TEST(SubsonicEnvelope, HostileHtmlPagesAreReadFromTheirHeadOnly) {
  QString repeated;
  for (int i = 0; i < 40'000; ++i) {
    repeated += QStringLiteral("<p>a</b>");
  }
  EXPECT_FALSE(htmlErrorMessage(QStringLiteral("<html>") + repeated + QStringLiteral("</html>")));
  EXPECT_EQ(htmlErrorMessage(QStringLiteral("<html><h1>503 Busy</h1>") + repeated + QStringLiteral("</html>")),
            "503 Busy");
  // A heading behind 320 KB of other tags is past the head and not looked for.
  EXPECT_FALSE(htmlErrorMessage(QStringLiteral("<html>") + repeated + QStringLiteral("<h1>late</h1></html>")));
}

TEST(SubsonicEnvelope, TokenAuthenticationStartsWithApi113) {
  EXPECT_TRUE(apiVersionBeforeTokenAuth("1.12.0"));
  EXPECT_TRUE(apiVersionBeforeTokenAuth("1.8"));
  EXPECT_FALSE(apiVersionBeforeTokenAuth("1.13.0"));
  EXPECT_FALSE(apiVersionBeforeTokenAuth("1.16.1"));
  EXPECT_FALSE(apiVersionBeforeTokenAuth(""));
  EXPECT_FALSE(apiVersionBeforeTokenAuth("unknown"));
}

}  // namespace
}  // namespace lirafon
