#include "servers/subsonic/subsonic_envelope.h"

#include <QVersionNumber>

#include <algorithm>
#include <array>

#include "core/json_decode.h"

namespace lirafon {

SubsonicErrorCode subsonicErrorOf(const QString& apiCode) {
  struct Row {
    const char* apiCode;
    MSExceptionType type;
    const char* code;
  };
  static constexpr Row rows[] = {
      {"10", MSExceptionType::missingParameter, "CT_0003"},
      {"20", MSExceptionType::clientVersionTooLow, "CU_0004"},
      {"30", MSExceptionType::serverVersionTooLow, "SU_0002"},
      {"40", MSExceptionType::invalidUsernameOrPassword, "CU_0002"},
      {"41", MSExceptionType::unsupportedAuthenticationMethod, "CU_0005"},
      {"50", MSExceptionType::insufficientPermissions, "CU_0006"},
      {"60", MSExceptionType::trialExpired, "SU_0003"},
  };
  for (const Row& row : rows) {
    if (apiCode == QLatin1String(row.apiCode)) {
      return {row.type, QString::fromLatin1(row.code)};
    }
  }
  return {MSExceptionType::serverError, QStringLiteral("SU_") + apiCode};
}

SubsonicAnswerError::SubsonicAnswerError(QString message, std::optional<SubsonicErrorCode> error,
                                         QString apiVersion)
    : std::runtime_error(message.toStdString()),
      message(std::move(message)),
      error(std::move(error)),
      apiVersion(std::move(apiVersion)) {}

namespace {

const QString kParseError = QStringLiteral("Response parse error");

SubsonicAnswerError parseError() {
  return {kParseError, SubsonicErrorCode{MSExceptionType::responseParseError, QStringLiteral("CU_0001")}};
}

SubsonicResponse successOf(XmlElement& envelope) {
  SubsonicResponse response;
  response.type = envelope.attribute(u"type");
  response.serverVersion = envelope.attribute(u"serverVersion")
                               .value_or(envelope.attribute(u"MusicTagVersion")
                                             .value_or(envelope.attribute(u"version").value_or(QString())));
  if (!envelope.children.isEmpty()) {
    response.body = std::move(envelope.children.first());
  }
  return response;
}

XmlElement readEnvelope(const QByteArray& body) {
  try {
    return readXmlDocument(body);
  } catch (const DocumentDecodeError&) {
    throw parseError();
  }
}

// The answer read as it streams, its first child through `readBody`; none when the envelope is
// not one whose status is "ok" (unless `anyStatus`), which the tree then reads, so that every
// refusal comes out as the tree gives it.
std::optional<SubsonicResponse> streamedAnswer(const QByteArray& body, const SubsonicBodyReader& readBody,
                                               bool anyStatus) {
  QXmlStreamReader reader(body);
  try {
    while (readXmlToken(reader) != QXmlStreamReader::StartElement) {
    }
    XmlElement envelope;
    envelope.name = reader.name().toString();
    envelope.attributes = reader.attributes();
    if (envelope.name != u"subsonic-response" || (!anyStatus && envelope.attribute(u"status") != u"ok")) {
      return std::nullopt;
    }
    SubsonicResponse response = successOf(envelope);
    for (;;) {
      const QXmlStreamReader::TokenType token = readXmlToken(reader);
      if (token == QXmlStreamReader::StartElement) {
        response.items = readBody(reader);
        // The envelope's other children: only well-formedness and depth count, as in the tree.
        readXmlChildren(reader, 1, [](const XmlElement&) {});
        break;
      }
      if (token == QXmlStreamReader::EndElement) {
        break;
      }
    }
    while (readXmlToken(reader) != QXmlStreamReader::EndDocument) {
    }
    return response;
  } catch (const DocumentDecodeError&) {
    throw parseError();
  }
}

// Error pages name their error near the top; the rest of a large page is never looked at.
constexpr qsizetype kHtmlHeadLength = 16 * 1024;

struct Heading {
  qsizetype start;
  QStringView text;
};

// The first <p> or <hN> (N a digit) of the line that closes with its own tag on the same line;
// its text may hold other tags. Each tag is looked for once with a forward search, so a hostile
// line costs a few linear passes and never a backtracking search.
std::optional<Heading> headingOnLine(QStringView line) {
  static const std::array<QString, 11> kTags = {
      QStringLiteral("p"),  QStringLiteral("h0"), QStringLiteral("h1"), QStringLiteral("h2"),
      QStringLiteral("h3"), QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6"),
      QStringLiteral("h7"), QStringLiteral("h8"), QStringLiteral("h9")};
  std::optional<Heading> first;
  for (const QString& tag : kTags) {
    const QString opening = u'<' + tag + u'>';
    const qsizetype start = line.indexOf(opening);
    if (start < 0 || (first && first->start < start)) {
      continue;
    }
    // A later opening of the same tag could only find the same closing tag or none.
    const qsizetype textStart = start + opening.size();
    const QString closing = QStringLiteral("</") + tag + u'>';
    const qsizetype end = line.indexOf(closing, textStart);
    if (end >= 0) {
      first = Heading{start, line.sliced(textStart, end - textStart)};
    }
  }
  return first;
}

}  // namespace

SubsonicResponse readSubsonicAnswer(const QString& contentType, const QByteArray& body,
                                    const SubsonicBodyReader& readBody) {
  if (!contentType.contains(u"application/xml") && !contentType.contains(u"text/xml")) {
    throw parseError();
  }
  if (readBody) {
    if (std::optional<SubsonicResponse> streamed = streamedAnswer(body, readBody, false)) {
      return std::move(*streamed);
    }
  }
  XmlElement envelope = readEnvelope(body);
  if (envelope.name != u"subsonic-response") {
    throw parseError();
  }
  const std::optional<QString> status = envelope.attribute(u"status");
  const XmlElement* error = envelope.firstChild(u"error");
  if (status == u"ok" || error == nullptr) {
    if (!status) {
      throw SubsonicAnswerError(QStringLiteral("Subsonic envelope without status"), std::nullopt);
    }
    // A status other than "ok" without an error is a success too: its body is read again, as
    // it streams, by the reader it was meant for.
    if (readBody) {
      return std::move(*streamedAnswer(body, readBody, true));
    }
    return successOf(envelope);
  }
  throw SubsonicAnswerError(error->attribute(u"message").value_or(QString()),
                            subsonicErrorOf(error->attribute(u"code").value_or(QString())),
                            envelope.attribute(u"version").value_or(QString()));
}

std::optional<QString> htmlErrorMessage(const QString& body) {
  if (!body.startsWith(u'<') || !body.endsWith(u'>')) {
    return std::nullopt;
  }
  for (const QStringView line : QStringView(body).first(std::min(body.size(), kHtmlHeadLength)).tokenize(u'\n')) {
    if (const std::optional<Heading> heading = headingOnLine(line)) {
      return heading->text.toString();
    }
  }
  return std::nullopt;
}

bool apiVersionBeforeTokenAuth(const QString& apiVersion) {
  const QVersionNumber version = QVersionNumber::fromString(apiVersion);
  return !version.isNull() && version < QVersionNumber(1, 13, 0);
}

}  // namespace lirafon
