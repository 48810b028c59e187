/*
 * Checks the tools that group songs with the same title, list songs at unusual folder depths, rate
 * the copies of a song, and build and mark the shell commands that remove them. Songs are mostly
 * built in memory, passed to one function and compared by id, so an expected list states both
 * which songs come back and in what order. One test starts /bin/sh to read a command back, and one
 * takes a path from a server answer.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "core/text_pair.h"
#include "library/command_differences.h"
#include "library/duplicate_candidate.h"
#include "library/duplicate_song_groups.h"
#include "library/unorganized_songs.h"
#include "repository_fixture.h"

namespace lirafon {
namespace {

// The id of a song is its position in the list as text, so an expectation such as {"0", "2"} names
// the first and the third title.
QList<SongEntity> songsTitled(const QStringList& titles) {
  QList<SongEntity> songs;
  for (qsizetype i = 0; i < titles.size(); ++i) {
    songs << makeSong(QString::number(i), titles.at(i));
  }
  return songs;
}

// A song of a grouping row; without an album it is on an album of its own ("Album <id>", by
// "Artist").
struct RowSong {
  QString title;
  QString album = {};
  QStringList artists = {};
  QStringList albumArtists = {};
};

struct ExpectedGroup {
  QStringList ids;
  QString title;
  // The cover's album and artist text as "album by artists"; not compared when empty.
  QString cover = {};
};

struct GroupingCase {
  const char* name;
  QList<RowSong> songs;
  // In the order the groups come.
  QList<ExpectedGroup> groups;
};

// An empty album or artist list in a row leaves what makeSong set; overwriting it would put all
// such songs on one nameless album. Album artists are assigned even when empty, and an empty list
// is what makes the cover fall back to the artists.
QList<SongEntity> rowSongs(const QList<RowSong>& row) {
  QList<SongEntity> songs;
  for (qsizetype i = 0; i < row.size(); ++i) {
    SongEntity song = makeSong(QString::number(i), row.at(i).title);
    if (!row.at(i).album.isEmpty()) {
      song.album = row.at(i).album;
    }
    if (!row.at(i).artists.isEmpty()) {
      song.artists = row.at(i).artists;
    }
    song.albumArtists = row.at(i).albumArtists;
    songs << song;
  }
  return songs;
}

// A group needs at least two songs with an equal key, so "Other" in the first row is in no group.
// The key drops remarks, white space and case: "He llo（Remix）" becomes "hello". The group title is
// the first song's without remarks and without the space left at its end, but with inner space and
// capitals kept: "A (x）B (y)" has the key "ab" and the title "A B".
TEST(DuplicateGroupingTest, TitlesGroupWithoutRoundRemarksSpacesAndCase) {
  const QList<GroupingCase> cases = {
      {"remarks in brackets of both widths, a space more, another case",
       {{"Hello (Live)"}, {"Other"}, {"hello"}, {"He llo（Remix）"}},
       {{{"0", "2", "3"}, "Hello"}}},
      {"the group is named after its first song without the space before the remark",
       {{"Sun Song （Demo）"}, {"sunsong"}},
       {{{"0", "1"}, "Sun Song"}}},
      {"brackets of mixed widths close a remark; the shortest run goes",
       {{"A (x）B (y)"}, {"a b"}},
       {{{"0", "1"}, "A B"}}},
      {"square brackets and an unclosed bracket stay", {{"[Live] Hello"}, {"Hello"}, {"Hello (Live"}, {"Bye"}}, {}},
      {"tabs and full stops: white space goes, punctuation stays", {{"Good\tDay"}, {"good day"}, {"Good. Day"}},
       {{{"0", "1"}, "Good\tDay"}}},
      {"an ideographic space before the remark goes from the key and from the group title",
       {{"晴天\u3000(Live)"}, {"晴天"}, {"晴\u3000天（伴奏）"}},
       {{{"0", "1", "2"}, "晴天"}}},
      {"no-break, thin and narrow spaces are white space too",
       {{"Blue\u00a0Moon"}, {"blue moon"}, {"Blue\u2009Moon"}, {"BLUE\u202fMOON (Remix)"}},
       {{{"0", "1", "2", "3"}, "Blue\u00a0Moon"}}},
      {"a zero-width space is no white space", {{"Zero\u200bWidth"}, {"ZeroWidth"}}, {}},
      {"one title across albums and credits is one group with the first song's album and album artists",
       {{"Rain", "Moonlight", {"Aurora", "Guest"}, {"Aurora"}}, {"Rainy", "Rain"}, {"rain (Live)", "Live", {"Aurora"}}},
       {{{"0", "2"}, "Rain", "Moonlight by Aurora"}}},
      {"without album artists the cover names the first song's artists",
       {{"Snow", "Winter", {"A", "B"}}, {"Snow", "Winter", {"C"}, {"C"}}},
       {{{"0", "1"}, "Snow", "Winter by A/B"}}},
      {"an album named like a title does not join its songs", {{"Rain", "Rain"}, {"Storm", "Rain"}}, {}},
  };
  for (const GroupingCase& row : cases) {
    const QList<DuplicateGroup> groups = duplicateGroupsOf(rowSongs(row.songs));
    ASSERT_EQ(groups.size(), row.groups.size()) << row.name;
    for (qsizetype i = 0; i < groups.size(); ++i) {
      const ExpectedGroup& expected = row.groups.at(i);
      EXPECT_EQ(idsOf(groups.at(i).songs), expected.ids) << row.name;
      EXPECT_EQ(groups.at(i).title, expected.title) << row.name;
      if (!expected.cover.isEmpty()) {
        EXPECT_EQ(groups.at(i).cover.albumName + " by " + groups.at(i).cover.artistText, expected.cover) << row.name;
      }
    }
  }
}

TEST(DuplicateGroupingTest, TheKeyIsTheTitleAfterBothPatterns) {
  // The key is built in one pass; it must equal what the two patterns make of the title where
  // "." stops at every line break and "\s" is Unicode white space and the byte order mark, as in
  // ECMAScript patterns.
  const QRegularExpression remark(QStringLiteral("[(（][^\\n\\r\\x{2028}\\x{2029}]*?[)）]"));
  const QRegularExpression space(QStringLiteral("[\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}"
                                                "\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]"));
  // The shortest run up to a closing bracket goes, even across a second opening bracket:
  // "((nested) x)" loses "((nested)" and gives "x)", and "())" gives ")".
  const QStringList titles = {"Hello (Live)", "a (b) c (d", "((nested) x)", "（全角）歌", "x (line\nbreak) y", "x (\r) y",
                              "x (\u2028) y", "Tab\tVertical\vFeed\fEnd", "No\u00a0break\u3000wide",
                              "ogham\u1680en\u2002em\u2003hair\u200anarrow\u202fmath\u205f", "bom\ufeffmark",
                              "next\u0085line zero\u200bwidth", "İstanbul ŞARKI", "())", "", "(", "emoji 😀 (😀)"};
  for (const QString& title : titles) {
    QString expected = title;
    // Remarks must go before white space. In "x (\r) y" the carriage return keeps the brackets
    // from being a remark, so "x()y" is left; with white space removed first, the empty brackets
    // would match as a remark and leave "xy".
    expected.remove(remark).remove(space);
    EXPECT_EQ(duplicateKeyOf(title), expected.toLower()) << title.toStdString();
  }
  EXPECT_EQ(duplicateKeyOf("晴天\u3000(Live)"), "晴天");
  EXPECT_EQ(duplicateKeyOf("x (\r) y"), "x()y") << "a remark does not run over a line break";
  EXPECT_EQ(duplicateKeyOf("next\u0085line"), "next\u0085line") << "U+0085 is no white space there";
}

// Three keys are shared: "three" by ids 1, 3 and 5, "two" by 0 and 2, "alsotwo" by 6 and 7;
// "Alone" has no partner and is left out. The two pairs come in the order their keys first appear;
// sorting by key would put "alsotwo" before "two".
TEST(DuplicateGroupingTest, LargestGroupsFirstEachWithItsFirstSongsCover) {
  QList<SongEntity> songs = songsTitled({"Two", "Three", "two", "THREE", "Alone", "three", "Also two", "also two"});
  songs[1].albumId = "al-live";
  songs[1].album = "Live";
  songs[1].coverArtId = "cv-1";
  songs[1].artists = {"A", "B"};
  songs[0].albumArtists = {"Band"};
  songs[0].artists = {"Singer"};
  const QList<DuplicateGroup> groups = duplicateGroupsOf(songs);
  ASSERT_EQ(groups.size(), 3);
  EXPECT_EQ(idsOf(groups.at(0).songs), (QStringList{"1", "3", "5"}));
  EXPECT_EQ(idsOf(groups.at(1).songs), (QStringList{"0", "2"})) << "groups of one size keep the order of their keys";
  EXPECT_EQ(idsOf(groups.at(2).songs), (QStringList{"6", "7"}));
  EXPECT_EQ(groups.at(0).cover, (CoverSource{CoverType::album, "al-live", "cv-1", "Live", "A/B"}));
  EXPECT_EQ(groups.at(1).cover.artistText, "Band") << "album artists before artists";
  // A negative result puts the left group first, here three songs against two. Groups of equal
  // size compare as 0 whatever their titles, so this comparison does not settle the order among
  // them.
  EXPECT_LT(compareDuplicateGroups(groups.at(0), groups.at(1)), 0);
  EXPECT_EQ(compareDuplicateGroups(groups.at(1), groups.at(2)), 0);

  const QList<DuplicateGroup> offLoop = testing::run(groupDuplicateSongs(songs));
  ASSERT_EQ(offLoop.size(), 3);
  EXPECT_EQ(idsOf(offLoop.at(0).songs), idsOf(groups.at(0).songs));
}

QList<SongEntity> songsAt(const QStringList& paths) {
  QList<SongEntity> songs;
  for (qsizetype i = 0; i < paths.size(); ++i) {
    SongEntity song = makeSong(QString::number(i));
    song.path = paths.at(i) == "<none>" ? std::nullopt : std::optional(paths.at(i));
    songs << song;
  }
  return songs;
}

// Depth is the number of parts, file name included, so "m/a/b/s.mp3" has depth 4. Songs away from
// the depth with the most songs are listed, but only from ten songs on. With three songs at depth
// 4, three at 5 and six at 6, depth 6 wins and the result is 0, 2, 4 and then 1, 3, 5: grouped by
// depth, not in list order.
TEST(UnorganizedSongsTest, SongsAwayFromTheMostCommonDepths) {
  const QString d4 = "m/a/b/s.mp3";
  const QString d5 = "m/a/b/c/s.mp3";
  const QString d6 = "m/a/b/c/d/s.mp3";
  struct Case {
    const char* name;
    QStringList paths;
    // Compared with its order. In the blank path row the blank song is needed to reach ten songs,
    // yet only "9", the one at depth 5, is listed.
    QStringList unorganized;
  };
  const QList<Case> cases = {
      {"nine songs are too few", QStringList(7, d4) + QStringList(2, d5), {}},
      {"ten songs are enough", QStringList(8, d4) + QStringList(2, d5), {"8", "9"}},
      {"two leading depths both stay", QStringList(5, d4) + QStringList(5, d5) + QStringList(2, d6), {"10", "11"}},
      {"a later depth with more songs wins; the rest depth by depth",
       QStringList{d4, d5, d4, d5, d4, d5} + QStringList(6, d6), {"0", "2", "4", "1", "3", "5"}},
      {"backslashes and slashes at the same depth", QStringList(5, d4) + QStringList(5, "m\\a\\b\\s.mp3") + QStringList{d5},
       {"10"}},
      {"a leading slash is one part more", QStringList(10, "m/a/b/s.mp3") + QStringList{"/m/a/s.mp3"}, {}},
      {"a leading slash is one part more (deeper)", QStringList(10, "m/a/b/s.mp3") + QStringList{"/m/a/b/s.mp3"}, {"10"}},
      {"songs without a path count for the ten but are never listed",
       QStringList(9, "<none>") + QStringList{d4}, {}},
      {"blank paths are left out", QStringList(8, d4) + QStringList{"  ", d5}, {"9"}},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(idsOf(unorganizedSongsOf(songsAt(row.paths))), row.unorganized) << row.name;
  }
  // Empty parts count: "/a//b" splits into an empty part, "a", an empty part and "b", which is why
  // a leading slash makes a path one deeper.
  EXPECT_EQ(pathDepthOf("/a//b"), 4);
  EXPECT_EQ(pathDepthOf("a\\b/c"), 3);
}

// The title differs from the album, so the sameAlbumName reason stays out unless a test sets it
// up. Leaving the year out means no year at all, which is a different input from 0.
SongEntity candidateSong(const QString& id, qint64 bitRate, std::optional<qint64> year = {}) {
  SongEntity song = makeSong(id, "Song " + id);
  song.album = "Album";
  song.bitRate = bitRate;
  song.year = year;
  return song;
}

QList<QList<RateReason>> reasonsOf(const QList<DuplicateCandidate>& candidates) {
  QList<QList<RateReason>> reasons;
  for (const DuplicateCandidate& candidate : candidates) {
    reasons << candidate.reasons;
  }
  return reasons;
}

TEST(DuplicateCandidateTest, OnlyAUniqueHighestBitRateAndAUniqueEarliestYearCount) {
  using R = QList<RateReason>;
  const R best{RateReason::maxBitrate};
  const R earliest{RateReason::earliestReleaseDate};
  EXPECT_EQ(reasonsOf(rateCandidates({candidateSong("a", 320), candidateSong("b", 320), candidateSong("c", 128)}, {})),
            (QList<R>{{}, {}, {}}));
  EXPECT_EQ(reasonsOf(rateCandidates({candidateSong("a", 128), candidateSong("b", 320)}, {})), (QList<R>{best, {}}))
      << "the better one first";
  // A year of 0 is not taken as the earliest, or "a" would get the reason; the earliest year left,
  // 2001, is shared by two songs and gives none either.
  EXPECT_EQ(reasonsOf(rateCandidates({candidateSong("a", 0, 0), candidateSong("b", 0, 2001), candidateSong("c", 0, 2001)}, {})),
            (QList<R>{{}, {}, {}}));
  const QList<DuplicateCandidate> years =
      rateCandidates({candidateSong("a", 0, 0), candidateSong("b", 0, 1999), candidateSong("c", 0, 2001),
                      candidateSong("d", 0)},
                     {});
  // With the 0 of "a" and the missing year of "d" passed over, 1999 is the single earliest year,
  // so "b" rises from second place to first.
  EXPECT_EQ(years.first().id, "b");
  EXPECT_EQ(reasonsOf(years), (QList<R>{earliest, {}, {}, {}}));
}

// Being loved weighs 2, the album name 2 and the playlists 1, five in all, which lifts "kept" from
// last place to first. The bit rate of 128 is shared by all three songs and adds nothing.
TEST(DuplicateCandidateTest, AStarredSongInPlaylistsNamedLikeItsAlbum) {
  SongEntity kept = candidateSong("kept", 128);
  kept.album = kept.title;
  kept.starred = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
  kept.path = "Artist/Album/kept.mp3";
  kept.createTime = QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9), Qt::UTC);
  const QList<DuplicateCandidate> candidates =
      rateCandidates({candidateSong("first", 128), candidateSong("other", 128), kept}, {{"kept", 2}});
  ASSERT_EQ(candidates.size(), 3);
  const DuplicateCandidate& top = candidates.first();
  EXPECT_EQ(top.id, "kept");
  // The order of the reasons is part of the result: the label check below takes the last one and
  // needs it to be inPlaylist, whose text includes the count.
  EXPECT_EQ(top.reasons, (QList<RateReason>{RateReason::loved, RateReason::sameAlbumName, RateReason::inPlaylist}));
  EXPECT_EQ(candidateWeight(top), 5);
  EXPECT_EQ(top.playlistCount, 2);
  EXPECT_EQ(top.path, kept.path);
  EXPECT_EQ(top.createTime, kept.createTime);
  EXPECT_EQ(textOf(labelOf(top.reasons.last(), top.playlistCount)), "Added to 2 playlists");
  EXPECT_EQ(candidates.at(1).id, "first") << "equal weights keep the songs' order";

  // Pins each weight on its own, because a sum such as the 5 above could stay right while two
  // weights change in opposite directions.
  const QList<std::pair<RateReason, int>> weights = {{RateReason::maxBitrate, 2}, {RateReason::earliestReleaseDate, 1},
                                                     {RateReason::loved, 2}, {RateReason::inPlaylist, 1},
                                                     {RateReason::sameAlbumName, 2}};
  for (const auto& [reason, weight] : weights) {
    EXPECT_EQ(rateReasonWeight(reason), weight) << enumName(reason).toStdString();
  }
}

TEST(DuplicateCandidateTest, TheCommandQuotesThePathSoTheShellReadsItAsOneWord) {
  // Each command is run with printf in place of rm: what the shell hands over must be the path.
  const QStringList paths = {"Artist/Album/01 Song.mp3", "it's/a \"quote\".mp3", "$(touch x) `id` *.mp3 ~ $HOME",
                             "a\\b;c|d&e>f", "'''", "-rf /"};
  for (const QString& path : paths) {
    DuplicateCandidate candidate{.id = "1", .path = path};
    const std::optional<QString> command = commandTextOf(candidate);
    ASSERT_TRUE(command) << path.toStdString();
    ASSERT_TRUE(command->startsWith("rm -f -- '")) << command->toStdString();
    QProcess shell;
    // printf %s prints its arguments without separators or a line end, so a path split into two
    // words would lose its space and fail the comparison.
    shell.start("/bin/sh", {"-c", "printf %s " + command->mid(QStringLiteral("rm -f -- ").size())});
    ASSERT_TRUE(shell.waitForFinished(5000));
    EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()), path) << command->toStdString();
  }
  // The quoted text closes after "it", an escaped quote follows and a new quoted text opens for
  // "s"; the shell joins the three into one word.
  EXPECT_EQ(commandTextOf({.id = "1", .path = "it's"}), "rm -f -- 'it'\\''s'");
  // A song without a path gets no command either, so it takes isCommandRefused to tell this case
  // from a path that was turned down.
  EXPECT_EQ(commandTextOf({.id = "1"}), std::nullopt);
  EXPECT_FALSE(isCommandRefused({.id = "1"})) << "without a path there is nothing to refuse";
  // Beyond the controls, the rest of Unicode goes into the command as it is.
  for (const QString& kept : {QString::fromUtf8("Жёлтый/夜曲 (Live).flac"), QString::fromUtf8("a\u00a0b\u2070.mp3")}) {
    // U+00A0 is the first character after the C1 controls and U+2070 the first after U+2069, so
    // these paths show that the refused ranges do not reach too far.
    EXPECT_TRUE(commandTextOf({.id = "1", .path = kept})) << kept.toStdString();
  }
}

// A path a terminal would act on when the command is pasted gets no command, and the card says
// so: a pasted line break or carriage return runs what follows at once, ESC "[201~" ends a
// bracketed paste early, ^U erases the line typed so far, and a bidirectional override shows the
// path in another order than the shell reads it.
TEST(DuplicateCandidateTest, APathThatActsOnATerminalGetsNoCommand) {
  const struct {
    const char* name;
    // Some paths are put together from pieces: a plain literal would end at the NUL, and "\x07" is
    // kept apart from "b" because a hex escape takes in every hex digit that follows it.
    QString path;
  } cases[] = {
      {"line feed", "a\nrm -rf ~"},
      {"NUL", QString("a") + QChar(u'\0') + "b"},
      {"end of bracketed paste, ^U, CR", "x.mp3\x1b[201~\x15rm -rf ~\r"},
      {"carriage return", "a\rb"},
      {"tab", "a\tb"},
      {"escape", "a\x1b]0;title\x07" "b"},
      {"DEL", "a\x7f"},
      {"C1 control sequence introducer", QString("a") + QChar(0x9B) + "2J"},
      {"C1 next line", QString("a") + QChar(0x85) + "b"},
      {"right-to-left override", QString("evil") + QChar(0x202E) + "3pm.mp3"},
      {"left-to-right embedding", QString("a") + QChar(0x202A) + "b"},
      {"first strong isolate", QString("a") + QChar(0x2068) + "b"},
      {"pop directional isolate", QString("a") + QChar(0x2069) + "b"},
  };
  for (const auto& c : cases) {
    const DuplicateCandidate candidate{.id = "1", .path = c.path};
    EXPECT_EQ(commandTextOf(candidate), std::nullopt) << c.name;
    EXPECT_TRUE(isCommandRefused(candidate)) << c.name;
  }
}

// Gives the fixture a suite name of its own, since GoogleTest does not let TEST and TEST_F share
// one and DuplicateCandidateTest is used with TEST.
class DuplicateCandidateServerTest : public RepositoryTest {};

// The path comes from the server: one that plants a carriage return, a C1 control and a
// bidirectional override in it, as an XML answer can, reaches the candidate without a command.
TEST_F(DuplicateCandidateServerTest, AServerPathWithControlsReachesTheCandidateWithoutACommand) {
  // The carriage return is written as a character reference because an XML parser turns a raw one
  // in an attribute value into a space, and the control would not reach the path.
  server.answer("getSong", R"(<song id="s1" title="Rain" album="Moonlight" artist="Aurora" albumId="al-1" )"
                           R"(artistId="ar-1" duration="200" suffix="mp3" path="Aurora/Rain&#13;&#x9b;&#x202e;3pm.mp3" )"
                           R"(created="2024-01-01T00:00:00Z"/>)");
  const std::optional<Song> song = run(service->getSong("s1"));
  ASSERT_TRUE(song);
  ASSERT_TRUE(song->path);
  EXPECT_TRUE(song->path->contains(QChar(u'\r'))) << "the reader keeps what the server sent";
  const QList<DuplicateCandidate> candidates = rateCandidates({SongEntity(*song)}, {});
  ASSERT_EQ(candidates.size(), 1);
  EXPECT_EQ(commandTextOf(candidates.first()), std::nullopt);
  EXPECT_TRUE(isCommandRefused(candidates.first()));
}

// The marked part is what remains between the start and the end that all texts share. In the
// second row these are the first 7 characters "rm '/m/" and the last 7 "/b.mp3'". The longer text
// of 15 keeps "x" at 7 to 8. The shorter has 13, so both ends claim the same slash and its marked
// part has to come out empty.
TEST(CommandDifferencesTest, TheDifferingPartBetweenTheSharedEnds) {
  struct Case {
    const char* name;
    QStringList texts;
    // The marked part of each text.
    QStringList marked;
  };
  const QList<Case> cases = {
      {"one middle folder", {"rm '/m/a/x.mp3'", "rm '/m/bc/x.mp3'"}, {"a", "bc"}},
      {"a folder more: marked once, nothing twice in the shorter", {"rm '/m/b.mp3'", "rm '/m/x/b.mp3'"}, {"", "x"}},
      {"a text without command shares nothing", {"rm 'a'", "", "rm 'b'"}, {"rm 'a'", "", "rm 'b'"}},
      {"one text", {"rm 'a'"}, {""}},
      {"equal texts", {"rm 'a'", "rm 'a'"}, {"", ""}},
  };
  for (const Case& row : cases) {
    const QList<HighlightedText> highlighted = highlightCommandDifferences(row.texts);
    ASSERT_EQ(highlighted.size(), row.texts.size()) << row.name;
    for (qsizetype i = 0; i < highlighted.size(); ++i) {
      const HighlightedText& text = highlighted.at(i);
      EXPECT_EQ(text.text, row.texts.at(i)) << row.name;
      // The end position is exclusive. QString::mid reads a length of -1 as the rest of the text,
      // so an end one below the start would show up here as a wrong part.
      EXPECT_EQ(text.text.mid(text.from, text.to - text.from), row.marked.at(i)) << row.name << " #" << i;
    }
  }
  EXPECT_TRUE(highlightCommandDifferences({}).isEmpty());
}

TEST(CommandDifferencesTest, TheRichTextShowsEveryCharacterOnceAndEscaped) {
  // The range 4 to 7 counts characters of the plain text and covers "<a>". It has to be applied
  // before escaping, because "&lt;a&gt;" is longer and would shift the end.
  const QString html = highlightedHtmlOf({"rm '<a>  &b'", 4, 7});
  EXPECT_TRUE(html.contains("rm '<span style=\"background-color: rgba(255, 0, 0, 102);\">&lt;a&gt;</span>  &amp;b'"))
      << html.toStdString();
  EXPECT_FALSE(highlightedHtmlOf({"rm 'a'", 0, 0}).contains("span"));
  EXPECT_TRUE(highlightedHtmlOf({"rm 'a'", 0, 0}).contains("rm 'a'"));
}

}  // namespace
}  // namespace lirafon
