#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace lirafon {

// A text with the part [from, to) marked; nothing is marked when `from` equals `to`.
struct HighlightedText {
  QString text;
  qsizetype from = 0;
  qsizetype to = 0;

  bool operator==(const HighlightedText&) const = default;
};

// Marks in each text what lies between the prefix and the suffix that all texts share (UTF-16
// code units): of commands that differ in one folder, that folder. Where the shared suffix
// reaches into the shared prefix (/m/b.mp3 beside /m/x/b.mp3), the text is marked from the end
// of the prefix on, so nothing shows twice. An empty text among them shares nothing, so every
// other text is marked whole.
QList<HighlightedText> highlightCommandDifferences(const QStringList& texts);

// The text as rich text: the marked part on red at 40 %, spaces kept.
QString highlightedHtmlOf(const HighlightedText& text);

}  // namespace lirafon
