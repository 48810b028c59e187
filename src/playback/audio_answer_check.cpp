#include "playback/audio_answer_check.h"

#include <stdexcept>

namespace lirafon {

bool isMessage(const HttpResponse& response) {
  const QString type =
      response.headers.value(QStringLiteral("content-type")).value_or(QString()).section(u';', 0, 0).trimmed().toLower();
  return type.startsWith(QLatin1String("text/")) || type.endsWith(QLatin1String("/xml")) ||
         type.endsWith(QLatin1String("+xml")) || type.endsWith(QLatin1String("/json"));
}

qint64 contentLengthOf(const HttpResponse& response) {
  const QStringList values = response.headers.values(QStringLiteral("content-length"));
  if (values.size() > 1) {
    throw std::runtime_error("the answer carries more than one content-length");
  }
  if (values.isEmpty()) {
    return -1;
  }
  bool ok = false;
  const qint64 length = values.first().trimmed().toLongLong(&ok);
  if (!ok) {
    throw std::runtime_error(("the content-length is no whole number: " + values.first()).toStdString());
  }
  return length;
}

std::optional<QString> incompleteness(const HttpResponse& response, qint64 storedBytes) {
  if (response.status != 200) {
    return QStringLiteral("the server answered %1 instead of the whole file").arg(response.status);
  }
  if (isMessage(response)) {
    return QStringLiteral("the server answered %1 instead of audio")
        .arg(response.headers.value(QStringLiteral("content-type")).value_or(QString()));
  }
  qint64 announced = -1;
  try {
    announced = contentLengthOf(response);
  } catch (const std::runtime_error& error) {
    return QString::fromUtf8(error.what());
  }
  const bool compressed = response.headers.contains(QStringLiteral("content-encoding"));
  if (announced >= 0 && !compressed && storedBytes != announced) {
    return QStringLiteral("the server sent %1 of the %2 bytes it announced").arg(storedBytes).arg(announced);
  }
  return std::nullopt;
}

}  // namespace lirafon
