#include "library/sort_terms.h"

#include <QStringList>

#include <array>

namespace lirafon {

namespace {

struct SortTerms {
  const char* song;
  const char* album;
  Sort field;
  bool descending;
};

// An album's songs come as the album has them, disc by disc and track by track, whichever way the
// albums themselves run: the songs of one album share their album key, which orders nothing among
// them.
constexpr const char* kAlbumAscending = "album_alpha ASC, disc_number ASC, track ASC";
constexpr const char* kAlbumDescending = "album_alpha DESC, disc_number ASC, track ASC";

constexpr std::array<SortTerms, enumCount<SortType>()> kTerms = {{
    {"create_time ASC", "create_time ASC", Sort::recentAdd, false},          // addTimeAsc
    {"create_time DESC", "create_time DESC", Sort::recentAdd, true},         // addTimeDesc
    {"title_alpha ASC", "title_alpha ASC", Sort::title, false},              // nameAsc
    {"title_alpha DESC", "title_alpha DESC", Sort::title, true},             // nameDesc
    {"artist_alpha ASC", "artist_alpha ASC", Sort::artist, false},           // artistAsc
    {"artist_alpha DESC", "artist_alpha DESC", Sort::artist, true},          // artistDesc
    {"random()", "random()", Sort::random, false},                           // random
    {kAlbumAscending, "create_time DESC", Sort::album, false},               // albumAsc
    {kAlbumDescending, "create_time DESC", Sort::album, true},               // albumDesc
    {"starred ASC", "create_time DESC", Sort::starTime, false},              // starTimeAsc
    {"starred DESC", "create_time DESC", Sort::starTime, true},              // starTimeDesc
    {"year ASC", "year ASC", Sort::productionYear, false},                   // publishTimeAsc
    {"year DESC", "year DESC", Sort::productionYear, true},                  // publishTimeDesc
    {"last_play_time ASC", "create_time DESC", Sort::recentPlay, false},     // playTimeAsc
    {"last_play_time DESC", "create_time DESC", Sort::recentPlay, true},     // playTimeDesc
    {"play_count ASC", "create_time DESC", Sort::oftenPlay, false},          // playCountAsc
    {"play_count DESC", "create_time DESC", Sort::oftenPlay, true},          // playCountDesc
    {"rating DESC", "rating DESC", Sort::rating, true},                      // ratingDesc
    {"_id ASC", "_id ASC", Sort::id, false},                                 // idAsc
    {"_id DESC", "_id DESC", Sort::id, true},                                // idDesc
}};

const SortTerms& termsOf(SortType type) {
  return kTerms.at(static_cast<size_t>(enumIndex(type)));
}

// Rows with equal sort values (a server that stamps a whole scan with one second) must come in
// the same order in every read, or a list read again (to play it, after a refresh) shuffles
// them: the id is the last term of every ordered read.
const QString kIdTieBreak = QStringLiteral("_id ASC");

QStringList withIdTieBreak(QStringList terms) {
  if (terms.isEmpty() || !terms.last().startsWith(QStringLiteral("_id "))) {
    terms << kIdTieBreak;
  }
  return terms;
}

const QString kJoiner = QStringLiteral(", ");

}  // namespace

QString songOrderBy(SortType type) {
  return QString::fromLatin1(termsOf(type).song);
}

QString songOrderByOfAlias(SortType type) {
  if (type == SortType::random) {
    return songOrderBy(type);
  }
  QStringList terms = withIdTieBreak(songOrderBy(type).split(kJoiner));
  for (QString& term : terms) {
    term.prepend(QStringLiteral("a."));
  }
  return terms.join(kJoiner);
}

QString albumOrderBy(SortType type) {
  return QString::fromLatin1(termsOf(type).album);
}

SortOption sortTypeToSortField(SortType type) {
  const SortTerms& terms = termsOf(type);
  return SortOption{terms.field, terms.descending};
}

QString songOrderByAll(const QList<SortType>& types) {
  if (types.contains(SortType::random)) {
    return songOrderBy(SortType::random);
  }
  QStringList terms;
  for (SortType type : types) {
    terms << songOrderBy(type);
  }
  return withIdTieBreak(terms).join(kJoiner);
}

QString albumOrderByAll(const QList<SortType>& types) {
  QStringList terms;
  for (SortType type : types) {
    terms << albumOrderBy(type);
  }
  return (types.contains(SortType::random) ? terms : withIdTieBreak(terms)).join(kJoiner);
}

}  // namespace lirafon
