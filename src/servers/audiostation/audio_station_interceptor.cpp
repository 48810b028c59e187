#include "servers/audiostation/audio_station_interceptor.h"

#include <QDebug>

#include "core/json_decode.h"
#include "servers/audiostation/audio_station_envelope.h"
#include "servers/credential_mask.h"

namespace lirafon {

namespace {

RequestError refusal(const HttpRequest& request, QString message, MSErrorInfo info) {
  return RequestError(RequestErrorKind::unknown, request, std::move(message), nullptr, std::move(info));
}

}  // namespace

QCoro::Task<StepOutcome> AudioStationInterceptor::handleRequest(HttpRequest& request) {
  qDebug().noquote() << QStringLiteral("AudioStation Request: ") + maskedUri(request.fullUrl());
  co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> AudioStationInterceptor::handleResponse(const HttpRequest& request,
                                                                 HttpResponse& response) {
  if (!response.isJson) {
    try {
      response.json = answerJsonOf(response);
      response.isJson = true;
    } catch (const DocumentDecodeError&) {
      co_return StepOutcome::reject(refusal(request, QStringLiteral("Response parse error"),
                                            MSErrorInfo(MSExceptionType::responseParseError)));
    }
  }
  if (auto refused = audioStationRefusalOf(response.status, response.json)) {
    co_return StepOutcome::reject(refusal(request, std::move(refused->message), std::move(refused->errorInfo)));
  }
  co_return StepOutcome::next();
}

}  // namespace lirafon
