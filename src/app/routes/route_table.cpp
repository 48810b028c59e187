/*
 * Resolves locations to routes and builds locations from routes. matchRoute cuts the text at the
 * first "?", splits the path into segments and tries the table from the top; the query is parsed
 * only once a route fits. Path and query are both split before decoding, so an encoded delimiter
 * is not taken for a real one. locationWithQuery encodes keys and values to suit, which lets
 * matchRoute read its output back.
 */
#include "app/routes/route_table.h"

#include <QUrl>

namespace lirafon {
namespace {

const QString kSongsPath = QStringLiteral("/songs");

QString decoded(QStringView text) {
  // A "+" stays a plus sign here and does not become a space.
  return QUrl::fromPercentEncoding(text.toUtf8());
}

QString encoded(const QString& text) {
  // Percent-encoded text is plain ASCII, so Latin-1 loses nothing.
  return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The path's segments, decoded one by one, without the empty ones of leading, trailing or
// doubled slashes.
QStringList segmentsOf(QStringView path) {
  QStringList segments;
  for (const QStringView segment : path.split(u'/', Qt::SkipEmptyParts)) {
    segments << decoded(segment);
  }
  return segments;
}

RouteParameters queryOf(QStringView query) {
  RouteParameters parameters;
  for (const QStringView member : query.split(u'&', Qt::SkipEmptyParts)) {
    // Only the first "=" separates: "a=b=c" gives the key "a" with the value "b=c".
    const qsizetype equals = member.indexOf(u'=');
    if (equals < 0) {
      parameters.insert(decoded(member), QString());
    } else {
      // Inserting replaces, so a repeated key keeps its last value: "a=1&a=2" gives "2".
      parameters.insert(decoded(member.left(equals)), decoded(member.mid(equals + 1)));
    }
  }
  return parameters;
}

// The path parameters when the segments fit the pattern.
std::optional<RouteParameters> fit(const QString& pattern, const QStringList& segments) {
  // The pattern "/" has no parts, so it fits the empty segment list of the home location.
  const QStringList parts = pattern.split(u'/', Qt::SkipEmptyParts);
  if (parts.size() != segments.size()) {
    return std::nullopt;
  }
  RouteParameters parameters;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (parts[i].startsWith(u':')) {
      // Drops the colon: ":keyword" is stored under "keyword", with the segment already decoded.
      parameters.insert(parts[i].mid(1), segments[i]);
    } else if (parts[i] != segments[i]) {
      return std::nullopt;
    }
  }
  return parameters;
}

}  // namespace

const QList<RouteSpec>& appRoutes() {
  // Built on first use and kept for the whole process, so references to the list stay valid.
  static const QList<RouteSpec> routes = {
      {"/", "/"},
      {"/downloads", "downloads"},
      {"/search", std::nullopt},
      {"/search/:keyword", std::nullopt},
      {"/songs", "songs"},
      {"/albums", "albums"},
      {"/artists", "artists"},
      {"/settings", "settings"},
      {"/settings/theme", "themeSettings"},
      {"/settings/storage", std::nullopt},
      {"/settings/feedback", std::nullopt},
      {"/settings/about", std::nullopt},
      {"/settings/developer", std::nullopt},
      {"/settings/gesture", std::nullopt},
      {"/settings/custom_api", std::nullopt},
      {"/settings/custom_content", std::nullopt},
      {"/settings/audio_quality", std::nullopt},
      {"/settings/theme/lyric", std::nullopt},
      {"/settings/theme/custom_background", std::nullopt},
      {"/settings/transform/auto_download", std::nullopt},
      {"/settings/lyrics", std::nullopt},
      {"/settings/helps", std::nullopt},
      {"/settings/helps/shortcuts", std::nullopt},
      {"/settings/host", std::nullopt},
      {"/settings/host/edit", "settings/host/edit"},
      {"/settings/replay_gain", std::nullopt},
      {"/settings/long_audio", std::nullopt},
      {"/settings/personalization", std::nullopt},
      {"/song_info", std::nullopt},
      {"/lyrics_info", std::nullopt},
      {"/artist_info", std::nullopt},
      {"/http_info", std::nullopt},
      {"/duplicate_detection", std::nullopt},
      {"/duplicate_detail", std::nullopt},
      {"/unorganized_detail", std::nullopt},
  };
  return routes;
}

std::optional<RouteMatch> matchRoute(const QString& location) {
  const qsizetype questionMark = location.indexOf(u'?');
  const QStringView path = QStringView(location).left(questionMark < 0 ? location.size() : questionMark);
  // Splitting ignores leading slashes, so without this test "songs" would match "/songs" and an
  // empty location would match the home page.
  if (!path.startsWith(u'/')) {
    return std::nullopt;
  }
  const QStringList segments = segmentsOf(path);
  for (const RouteSpec& route : appRoutes()) {
    std::optional<RouteParameters> pathParameters = fit(route.path, segments);
    if (!pathParameters) {
      continue;
    }
    RouteMatch match{.pattern = route.path,
                     .name = route.name,
                     .location = location,
                     .pathParameters = std::move(*pathParameters)};
    if (questionMark >= 0) {
      match.queryParameters = queryOf(QStringView(location).mid(questionMark + 1));
    }
    // "/songs?id=1" is its own key, while "/albums?id=1" has the key "/albums".
    match.pageKey = route.path == kSongsPath ? location : route.path;
    return match;
  }
  return std::nullopt;
}

std::optional<QString> locationOfNamedRoute(const QString& name, const RouteParameters& query) {
  for (const RouteSpec& route : appRoutes()) {
    // A route without a name does not equal any text, not even an empty one.
    if (route.name == name) {
      if (route.path.contains(u':')) {
        return std::nullopt;
      }
      return locationWithQuery(route.path, query);
    }
  }
  return std::nullopt;
}

QString locationWithQuery(const QString& path, const RouteParameters& query) {
  QStringList members;
  // QMap iterates in key order, so equal parameters give the same text, and with it the same page
  // key for "/songs".
  for (auto it = query.constBegin(); it != query.constEnd(); ++it) {
    members << encoded(it.key()) + u'=' + encoded(it.value());
  }
  return members.isEmpty() ? path : path + u'?' + members.join(u'&');
}

}  // namespace lirafon
