#include "servers/subsonic/subsonic_interceptor.h"

#include <QCoroFuture>
#include <QtConcurrent>

#include "servers/subsonic/subsonic_envelope.h"

namespace lirafon {

namespace {

MSErrorInfo errorInfoOf(const SubsonicAnswerError& refusal) {
  // The API version travels with the error: a server older than token authentication refuses
  // the token form with codes other than 41, and the ping needs to tell that apart.
  return MSErrorInfo(refusal.error->type, refusal.error->code,
                     refusal.apiVersion.isEmpty() ? QVariant() : QVariant(refusal.apiVersion));
}

// What reading an answer gave: the answer, or why it was refused, or why it is no XML.
struct AnswerReading {
  std::optional<SubsonicResponse> answer;
  std::optional<SubsonicAnswerError> refusal;
  QString malformed;
};

// Exceptions do not cross threads through a future: each outcome is returned as a value.
AnswerReading readAnswer(const QString& contentType, const QByteArray& body, const SubsonicBodyReader& readBody) {
  AnswerReading read;
  try {
    read.answer = readSubsonicAnswer(contentType, body, readBody);
  } catch (const SubsonicAnswerError& refusal) {
    read.refusal = refusal;
  } catch (const XmlFormatError& malformed) {
    read.malformed = QString::fromUtf8(malformed.what());
  }
  return read;
}

}  // namespace

QCoro::Task<StepOutcome> SubsonicInterceptor::handleResponse(const HttpRequest& request, HttpResponse& response) {
  const auto* readBody = std::any_cast<SubsonicBodyReader>(&request.extras.answerReader);
  // Read on a pooled thread: a page of 500 songs is a few megabytes of XML, and several pages
  // are read at once during a sync.
  auto reading = QtConcurrent::run(readAnswer, response.headers.value(QStringLiteral("content-type")).value_or(QString()),
                                   response.body, readBody ? *readBody : SubsonicBodyReader());
  AnswerReading read = co_await reading;
  if (read.answer) {
    response.data = std::move(*read.answer);
    co_return StepOutcome::next();
  }
  if (read.refusal) {
    std::optional<MSErrorInfo> info;
    if (read.refusal->error) {
      info = errorInfoOf(*read.refusal);
    }
    co_return StepOutcome::reject(
        RequestError(RequestErrorKind::unknown, request, read.refusal->message, std::move(response), info));
  }
  co_return StepOutcome::reject(RequestError(RequestErrorKind::unknown, request, read.malformed, std::move(response)));
}

QCoro::Task<StepOutcome> SubsonicInterceptor::handleError(const HttpRequest&, RequestError& error) {
  if (!error.response) {
    co_return StepOutcome::next();
  }
  if (error.response->status == 404) {
    co_return StepOutcome::reject(RequestError(error.kind, error.request, QStringLiteral("Not found"),
                                               error.response, MSErrorInfo(MSExceptionType::notFound)));
  }
  // Proxies and web servers end their error pages with a line break; the page is still one.
  const std::optional<QString> page = htmlErrorMessage(error.response->text().trimmed());
  if (page) {
    co_return StepOutcome::reject(RequestError(error.kind, error.request, *page, error.response,
                                               MSErrorInfo(MSExceptionType::unknown)));
  }
  co_return StepOutcome::next();
}

}  // namespace lirafon
