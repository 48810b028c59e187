/*
 * Rates songs that duplicate each other and builds a shell command for removing one. rateReasons
 * loads the page's songs and their playlist counts, rateCandidates turns these into candidates
 * with reasons, and the summed weights of the reasons put the strongest first. The command
 * functions work on a candidate's path alone.
 */
#include "library/duplicate_candidate.h"

#include <algorithm>

#include "library/duplicate_page_state.h"
#include "library/playlist_store.h"
#include "library/song_store.h"

namespace lirafon {

namespace {

// The song that leads a comparison, and how many songs share its value.
struct Leader {
  // Points into the list being rated, so that list must outlive the leader and stay unchanged.
  const SongEntity* song = nullptr;
  int count = 0;

  void take(const SongEntity& candidate) {
    song = &candidate;
    // A new leader starts its count again: bit rates 320, 320, 999 end with 999 and a count of 1,
    // whereas 320, 320 ends with 2 and no song gets the reason.
    count = 1;
  }
  bool isUniquely(const SongEntity& candidate) const { return song != nullptr && song->id == candidate.id && count == 1; }
};

bool hasKnownYear(const SongEntity& song) {
  // A year of 0 counts as unknown like a missing one; otherwise it would win as the earliest.
  return song.year.value_or(0) != 0;
}

}  // namespace

int rateReasonWeight(RateReason reason) {
  switch (reason) {
    case RateReason::maxBitrate:
    case RateReason::loved:
    case RateReason::sameAlbumName:
      return 2;
    case RateReason::earliestReleaseDate:
    case RateReason::inPlaylist:
      return 1;
  }
  return 0;
}

int candidateWeight(const DuplicateCandidate& candidate) {
  int weight = 0;
  for (const RateReason reason : candidate.reasons) {
    weight += rateReasonWeight(reason);
  }
  return weight;
}

QList<DuplicateCandidate> rateCandidates(const QList<SongEntity>& songs, const QHash<QString, int>& playlistCounts) {
  Leader bitRate;
  Leader year;
  for (const SongEntity& song : songs) {
    if (bitRate.song == nullptr || bitRate.song->bitRate < song.bitRate) {
      bitRate.take(song);
    } else if (bitRate.song->bitRate == song.bitRate) {
      ++bitRate.count;
    }
    if (!hasKnownYear(song)) {
      // Skips only the year comparison; the song has already taken part in the one for bit rate.
      continue;
    }
    if (year.song == nullptr || *song.year < *year.song->year) {
      year.take(song);
    } else if (*song.year == *year.song->year) {
      ++year.count;
    }
  }
  QList<DuplicateCandidate> candidates;
  candidates.reserve(songs.size());
  for (const SongEntity& song : songs) {
    DuplicateCandidate candidate{.id = song.id.value_or(QString()),
                                 .title = song.title,
                                 .album = song.album,
                                 .path = song.path,
                                 .createTime = song.createTime};
    if (bitRate.isUniquely(song)) {
      candidate.reasons << RateReason::maxBitrate;
    }
    if (song.starred) {
      candidate.reasons << RateReason::loved;
    }
    if (song.title == song.album) {
      candidate.reasons << RateReason::sameAlbumName;
    }
    if (year.isUniquely(song)) {
      candidate.reasons << RateReason::earliestReleaseDate;
    }
    candidate.playlistCount = playlistCounts.value(candidate.id, 0);
    if (candidate.playlistCount > 0) {
      candidate.reasons << RateReason::inPlaylist;
    }
    candidates << std::move(candidate);
  }
  // A song with the highest bit rate that is in a playlist weighs 2 + 1 = 3 and goes before one
  // that is only loved, with 2. The stable sort keeps the input order among equal weights.
  std::stable_sort(candidates.begin(), candidates.end(), [](const DuplicateCandidate& a, const DuplicateCandidate& b) {
    return candidateWeight(a) > candidateWeight(b);
  });
  return candidates;
}

bool actsOnTerminal(const QString& path) {
  return std::any_of(path.begin(), path.end(), [](QChar character) {
    const char16_t code = character.unicode();
    // Control characters, such as a line break, can act when the command is pasted, even inside
    // quotes. The last two ranges are the Unicode marks that change text direction, which can make
    // a path read differently from what it is.
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
  });
}

std::optional<QString> commandTextOf(const DuplicateCandidate& candidate) {
  if (!candidate.path || actsOnTerminal(*candidate.path)) {
    return std::nullopt;
  }
  QString quoted = *candidate.path;
  // A single quote cannot be escaped inside single quotes, so each one closes the string, adds an
  // escaped quote and reopens it: /m/Don't.mp3 becomes '/m/Don'\''t.mp3'. The -- keeps a path that
  // begins with a dash from being read as an option.
  quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
  return QStringLiteral("rm -f -- '") + quoted + QLatin1Char('\'');
}

bool isCommandRefused(const DuplicateCandidate& candidate) {
  // Tells apart the two cases in which commandTextOf gives nothing: true for a path with such
  // characters, false for a missing path.
  return candidate.path && actsOnTerminal(*candidate.path);
}

QCoro::Task<void> DuplicateCandidate::rateReasons(QPointer<DuplicateDetailPageState> page) {
  if (!page || !page->songIds()) {
    co_return;
  }
  // Copied before the first co_await, because the page can be destroyed while the coroutine is
  // suspended; the QPointer then turns null and is tested again before each later use.
  const QStringList ids = *page->songIds();
  page->clearCandidates();
  auto finding = findSongsByIds(ids);
  const QList<SongEntity> songs = co_await finding;
  if (!page) {
    co_return;
  }
  QHash<QString, int> playlistCounts;
  for (const SongEntity& song : songs) {
    if (!song.id) {
      continue;
    }
    auto counting = countPlaylistsOfSong(*song.id);
    const int count = co_await counting;
    playlistCounts.insert(*song.id, count);
  }
  if (page) {
    page->showCandidates(rateCandidates(songs, playlistCounts));
  }
}

}  // namespace lirafon
