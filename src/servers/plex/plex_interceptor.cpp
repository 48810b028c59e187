/*
 * Handles a failed Plex request in two steps: it logs the failure, then looks in the answer for
 * the two-factor error. When that is found, the error is replaced by one the caller can recognise
 * by its type; otherwise the original passes on unchanged. Nothing is kept between requests.
 */
#include "servers/plex/plex_interceptor.h"

#include <QDebug>

#include "servers/credential_mask.h"
#include "servers/xml_element.h"

namespace lirafon {

namespace {

const QString kTwoFactorCode = QStringLiteral("1029");

// The message of the first "error" child of code 1029; none when the body is not such XML.
std::optional<QString> twoFactorMessageOf(const HttpResponse& response) {
  // These cheap checks come first so that ordinary failures are not parsed as XML.
  if (response.status != 401 || !response.body.startsWith("<?xml")) {
    return std::nullopt;
  }
  try {
    const XmlElement root = readXmlDocument(response.body);
    for (const XmlElement* error : root.childrenNamed(u"error")) {
      if (error->attribute(u"code") == kTwoFactorCode) {
        // A matching error without a message gives an empty string, which still counts as found;
        // only none means that this is another failure.
        return error->attribute(u"message").value_or(QString());
      }
    }
  } catch (const std::exception&) {
    // An answer that is not XML after all is not the two-factor answer.
  }
  return std::nullopt;
}

void printFailure(const HttpRequest& request, const RequestError& error) {
  const QString status = error.response ? QString::number(error.response->status) : QStringLiteral("null");
  qDebug().noquote() << QStringLiteral("Plex Error [") + request.method + QStringLiteral("] ") +
                            maskedUri(request.url) + QStringLiteral(" [") + status + QLatin1Char(']');
  qDebug().noquote() << (error.response ? error.response->text() : QString());
}

}  // namespace

QCoro::Task<StepOutcome> PlexInterceptor::handleError(const HttpRequest& request, RequestError& error) {
  printFailure(request, error);
  // A request that failed before any answer arrived has no body to examine.
  if (!error.response) {
    co_return StepOutcome::next();
  }
  const std::optional<QString> message = twoFactorMessageOf(*error.response);
  if (!message) {
    co_return StepOutcome::next();
  }
  // The kind, request and response are carried over, so later handlers still see the original
  // answer beside the new message.
  co_return StepOutcome::reject(RequestError(error.kind, error.request, *message, error.response,
                                             MSErrorInfo(MSExceptionType::twoFactorRequired)));
}

}  // namespace lirafon
