#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace lirafon {

// The message a server wrote into an answer that is not what was asked for: the "message" of a
// Subsonic error envelope (XML or JSON), the "message" or "error" text of a JSON error, the title
// of an HTML page, the first line of plain text. One line of at most kMaxAnswerMessageLength
// characters; none when the answer says nothing readable.
std::optional<QString> messageOfAnswer(const QByteArray& body, const QString& contentType);

inline constexpr qsizetype kMaxAnswerMessageLength = 200;

}  // namespace lirafon
