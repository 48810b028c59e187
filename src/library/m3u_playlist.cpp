/*
 * Reads and writes extended m3u playlists. An import calls readPlaylistFile for the size-limited
 * bytes and parseM3u to turn them into entries; an export builds the text with m3uText and
 * exportM3u puts it on disk. The parser works line by line, and its only state is the playlist
 * built so far: a path line belongs to the last entry started. Import problems are thrown, while a
 * failed export is logged and returned as false.
 */
#include "library/m3u_playlist.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

#include "core/logger.h"

namespace lirafon {

namespace {

const QString kEntryMark = QStringLiteral("#EXTINF");
const QString kNameMark = QStringLiteral("#PLAYLIST:");
// "#EXTINF:" before the duration.
constexpr qsizetype kEntryPrefixLength = 8;

QString decodedStrictly(const QByteArray& content) {
  // Stateless: a sequence cut off at the end is an error too, not a wait for more bytes.
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  // The decoding happens in this conversion to QString, so hasError means something only after it.
  QString text = decoder(content);
  if (decoder.hasError()) {
    throw M3uParseError("the file is not valid UTF-8 text");
  }
  return text;
}

// "#EXTINF:<seconds>,<display text>[,<dropped>...]". The seconds are not used, so their form is
// not checked (players write -1 for an unknown length).
M3uEntry entryOf(const QString& line) {
  // kEntryMark has seven characters and no colon, so a bare "#EXTINF" reaches this test and is
  // refused. "#EXTINF:" passes it but has a single empty field, and fails the next one.
  if (line.size() < kEntryPrefixLength) {
    throw M3uParseError("an #EXTINF line without duration and title");
  }
  const QStringList fields = line.mid(kEntryPrefixLength).split(QLatin1Char(','));
  if (fields.size() < 2) {
    throw M3uParseError("an #EXTINF line without a title");
  }
  // "#EXTINF:215,A - B, C" splits into "215", "A - B" and " C"; the third field is dropped.
  const QString& display = fields.at(1);
  M3uEntry entry;
  if (!display.contains(QLatin1Char('-'))) {
    entry.title = display;
    return entry;
  }
  const QStringList pieces = display.split(QLatin1Char('-'));
  // "A - B" gives the artist "A" and the title "B"; the blanks around the dash are trimmed away.
  entry.artist = pieces.at(0).trimmed();
  entry.title = pieces.at(1).trimmed();
  return entry;
}

// Every kind of line break a reader might split at, as one blank.
QString onOneLine(QString text) {
  // A run of breaks becomes a single blank, so "A\r\nB" turns into "A B" and not into two blanks.
  static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\x{000B}\\x{000C}\\x{0085}\\x{2028}\\x{2029}]+"));
  return text.replace(breaks, QStringLiteral(" "));
}

}  // namespace

QByteArray readPlaylistFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw PlaylistFileRefused("cannot open " + path.toStdString() + ": " + file.errorString().toStdString(),
                              {QStringLiteral("无法读取文件"), QStringLiteral("The file cannot be read")});
  }
  const TextPair tooLarge{QStringLiteral("文件超过 4 MB，无法导入"),
                          QStringLiteral("The file is larger than 4 MB and cannot be imported")};
  if (file.size() > kMaxPlaylistFileBytes) {
    throw PlaylistFileRefused(path.toStdString() + " holds " + std::to_string(file.size()) + " bytes", tooLarge);
  }
  // A file that grows while it is read (or a device without a size) is cut at the limit and refused.
  QByteArray content = file.read(kMaxPlaylistFileBytes + 1);
  // One byte more than the limit was asked for, so a file of exactly 4194304 bytes is accepted and
  // a longer one shows itself here.
  if (content.size() > kMaxPlaylistFileBytes) {
    throw PlaylistFileRefused(path.toStdString() + " is larger than the limit", tooLarge);
  }
  // A failed read can return empty or partial data, which would otherwise pass for a short
  // playlist.
  if (file.error() != QFileDevice::NoError) {
    throw PlaylistFileRefused("cannot read " + path.toStdString() + ": " + file.errorString().toStdString(),
                              {QStringLiteral("无法读取文件"), QStringLiteral("The file cannot be read")});
  }
  return content;
}

M3uPlaylist parseM3u(const QByteArray& content) {
  M3uPlaylist playlist;
  for (const QString& rawLine : decodedStrictly(content).split(QLatin1Char('\n'))) {
    // Trimming also removes the "\r" that a Windows line break leaves after the split at "\n".
    const QString line = rawLine.trimmed();
    // Both marks begin with "#", so they must be tested before the branch that skips comment
    // lines.
    if (line.startsWith(kEntryMark)) {
      playlist.entries.append(entryOf(line));
    } else if (line.startsWith(kNameMark)) {
      // A later name line replaces an earlier one, and a mark with nothing after it sets an empty
      // name rather than none.
      playlist.name = line.mid(kNameMark.size());
      logDebug(QStringLiteral("m3u文件歌单名：") + *playlist.name);
    } else if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
      continue;
    } else if (playlist.entries.isEmpty()) {
      throw M3uParseError("a path line before the first #EXTINF line");
    } else {
      // When several path lines follow one entry, the last one stays.
      playlist.entries.last().path = line;
    }
  }
  logDebug(QStringLiteral("共解析到") + QString::number(playlist.entries.size()) + QStringLiteral("首歌曲"));
  return playlist;
}

QString m3uText(const QString& playlistName, const QList<SongEntity>& songs) {
  QStringList lines{QStringLiteral("#EXTM3U"), kNameMark + onOneLine(playlistName)};
  for (const SongEntity& song : songs) {
    // All three values go into one arg call, which fills the places in a single pass; with chained
    // calls a "%3" inside an artist would be replaced by the title.
    lines << QStringLiteral("#EXTINF:%1,%2 - %3")
                 .arg(QString::number(song.duration), onOneLine(song.artists.join(QLatin1Char('/'))),
                      onOneLine(song.title));
    if (song.path && !song.path->isEmpty()) {
      lines << onOneLine(*song.path);
    }
  }
  return lines.join(QLatin1Char('\n'));
}

bool exportM3u(const QString& playlistName, const QString& filePath, const QList<SongEntity>& songs) {
  QSaveFile file(filePath);
  const QByteArray text = m3uText(playlistName, songs).toUtf8();
  // The steps run in this order and stop at the first failure. The target is replaced by commit
  // alone; without it QSaveFile throws away what was written.
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    logError(QStringLiteral("导出歌单失败：") + file.errorString());
    return false;
  }
  logInfo(QStringLiteral("歌单已导出到：") + filePath);
  return true;
}

}  // namespace lirafon
