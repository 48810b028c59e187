#include "ui/downloads/folder_path_lines.h"

namespace lirafon {

namespace {

// The path's names, each with the "/" that follows it.
QStringList piecesOf(const QString& path) {
  QStringList pieces;
  qsizetype start = 0;
  while (start < path.size()) {
    const qsizetype separator = path.indexOf(QLatin1Char('/'), start);
    const qsizetype end = separator < 0 ? path.size() : separator + 1;
    pieces << path.mid(start, end - start);
    start = end;
  }
  return pieces;
}

QStringList wrapped(const QStringList& pieces, const QFontMetrics& metrics, int width) {
  QStringList lines;
  QString line;
  for (const QString& piece : pieces) {
    if (metrics.horizontalAdvance(line + piece) <= width) {
      line += piece;
      continue;
    }
    if (!line.isEmpty()) {
      lines << line;
      line.clear();
    }
    if (metrics.horizontalAdvance(piece) <= width) {
      line = piece;
    } else {
      lines << metrics.elidedText(piece, Qt::ElideMiddle, width);
    }
  }
  if (!line.isEmpty()) {
    lines << line;
  }
  return lines;
}

}  // namespace

QStringList folderPathLines(const QString& path, const QFontMetrics& metrics, int width, int maxLines) {
  if (maxLines <= 1) {
    return {metrics.elidedText(path, Qt::ElideMiddle, width)};
  }
  QStringList lines = wrapped(piecesOf(path), metrics, width);
  if (lines.size() > maxLines) {
    const QString last = lines.last();
    lines = lines.mid(0, maxLines - 2);
    lines << QString(QChar(0x2026)) << last;
  }
  return lines;
}

}  // namespace lirafon
