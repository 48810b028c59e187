#include "servers/answer_message.h"

#include <QXmlStreamReader>

#include <string_view>

#include "core/json_decode.h"

namespace lirafon {

namespace {

// One line without control characters, cut to the limit.
std::optional<QString> oneLine(const QString& text) {
  QString line = text.section(QLatin1Char('\n'), 0, 0).simplified();
  line.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
  if (line.isEmpty()) {
    return std::nullopt;
  }
  return line.size() > kMaxAnswerMessageLength ? line.left(kMaxAnswerMessageLength - 1) + QChar(0x2026) : line;
}

std::optional<QString> xmlMessage(const QByteArray& body) {
  QXmlStreamReader reader(body);
  bool inTitle = false;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::StartElement) {
      const QStringView message = reader.attributes().value(QLatin1String("message"));
      if (!message.isEmpty()) {
        return oneLine(message.toString());
      }
      inTitle = reader.name().compare(QLatin1String("title"), Qt::CaseInsensitive) == 0;
    } else if (token == QXmlStreamReader::Characters && inTitle) {
      return oneLine(reader.text().toString());
    }
  }
  return std::nullopt;
}

// The first "message" text, or else "error" text, found walking the members in order.
std::optional<QString> jsonMessage(const nlohmann::ordered_json& value) {
  if (!value.is_object()) {
    return std::nullopt;
  }
  for (const char* name : {"message", "Message", "error", "Error"}) {
    const auto member = value.find(name);
    if (member != value.end() && member->is_string()) {
      return oneLine(QString::fromStdString(member->get<std::string>()));
    }
  }
  for (const auto& [name, member] : value.items()) {
    if (std::optional<QString> inner = jsonMessage(member)) {
      return inner;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<QString> messageOfAnswer(const QByteArray& body, const QString& contentType) {
  const QString type = contentType.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
  if (type.endsWith(QLatin1String("json"))) {
    try {
      return jsonMessage(decodeJson(std::string_view(body.constData(), static_cast<size_t>(body.size()))));
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  if (type.endsWith(QLatin1String("xml")) || type == QLatin1String("text/html")) {
    return xmlMessage(body);
  }
  return oneLine(QString::fromUtf8(body));
}

}  // namespace lirafon
