#pragma once

#include <QByteArray>
#include <QString>

#include <any>
#include <functional>
#include <optional>
#include <stdexcept>

#include "core/enums.h"
#include "servers/xml_element.h"

namespace lirafon {

// Reads the envelope's first child element, whose start the reader just read (at depth 2), to
// its end, into what the operation wants of it: a list answer becomes its records while its XML
// streams, instead of a tree of every item first. Item readers may throw what ListItems leaves
// out; anything else fails the answer.
using SubsonicBodyReader = std::function<std::any(QXmlStreamReader& reader)>;

// The successful answer of a Subsonic request, in place of its body.
struct SubsonicResponse {
  std::optional<QString> type;
  QString serverVersion;
  // The envelope's first child element; none when the envelope has none, or when a body reader
  // read it.
  std::optional<XmlElement> body;
  // What the body reader made of the first child element; empty without either.
  std::any items;
};

// The program's error kind and code for one Subsonic API error code.
struct SubsonicErrorCode {
  MSExceptionType type;
  QString code;
};

SubsonicErrorCode subsonicErrorOf(const QString& apiCode);

// An answer that the envelope rules refuse. `error` is none where the refusal carries no
// MSErrorInfo (an envelope without status and without error).
class SubsonicAnswerError : public std::runtime_error {
 public:
  SubsonicAnswerError(QString message, std::optional<SubsonicErrorCode> error, QString apiVersion = {});

  QString message;
  std::optional<SubsonicErrorCode> error;
  // The envelope's "version" attribute (the API version of the server), empty when absent.
  QString apiVersion;
};

// Turns the body of an accepted answer into its SubsonicResponse, its first child element read
// by `readBody` when one is given. Fails with SubsonicAnswerError for a refused envelope, a body
// that is not a Subsonic envelope or one nested deeper than kMaxDocumentDepth (the response
// parse error), and with XmlFormatError for a body that is not well-formed XML.
SubsonicResponse readSubsonicAnswer(const QString& contentType, const QByteArray& body,
                                    const SubsonicBodyReader& readBody = {});

// The message of an HTML error page of a proxy or web server: the text of its first one-line
// heading or paragraph within the page's first 16 KiB; none when the body is not such a page.
std::optional<QString> htmlErrorMessage(const QString& body);

// Token authentication came with API version 1.13.0; older servers refuse the token form.
bool apiVersionBeforeTokenAuth(const QString& apiVersion);

}  // namespace lirafon
