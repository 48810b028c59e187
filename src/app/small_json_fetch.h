#pragma once

#include <QUrl>

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

#include <optional>

namespace lirafon {

class HttpClient;

// Whether the address is an http or https one with a host: the only kind of address of the
// user's settings that the program reads a document from.
bool isWebAddress(const QUrl& url);

// A small JSON document (the quote service's answer, the update file) read through `client`, the
// general client when none is given: none, silently, on any failure: no answer, an error status,
// a body over `maxBytes` or a body that is no JSON.
QCoro::Task<std::optional<nlohmann::ordered_json>> fetchSmallJson(QUrl url, qsizetype maxBytes, HttpClient* client);

}  // namespace lirafon
