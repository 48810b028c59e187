#include "servers/subsonic/subsonic_envelope.h"

#include <QRegularExpression>
#include <QVersionNumber>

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

SubsonicResponse successOf(SubsonicElement& envelope) {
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

}  // namespace

SubsonicResponse readSubsonicAnswer(const QString& contentType, const QByteArray& body) {
  if (!contentType.contains(u"application/xml") && !contentType.contains(u"text/xml")) {
    throw parseError();
  }
  SubsonicElement envelope = readSubsonicXml(body);
  if (envelope.name != u"subsonic-response") {
    throw parseError();
  }
  const std::optional<QString> status = envelope.attribute(u"status");
  const SubsonicElement* error = envelope.firstChild(u"error");
  if (status == u"ok" || error == nullptr) {
    if (!status) {
      throw SubsonicAnswerError(QStringLiteral("Subsonic envelope without status"), std::nullopt);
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
  static const QRegularExpression heading(QStringLiteral(R"(<(h\d|p)>(.*?)</\1>)"));
  const QRegularExpressionMatch match = heading.match(body);
  if (!match.hasMatch()) {
    return std::nullopt;
  }
  return match.captured(2);
}

bool apiVersionBeforeTokenAuth(const QString& apiVersion) {
  const QVersionNumber version = QVersionNumber::fromString(apiVersion);
  return !version.isNull() && version < QVersionNumber(1, 13, 0);
}

}  // namespace lirafon
