#include <gtest/gtest.h>

#include "core/records/record_read_error.h"
#include "lyric_text/lrc_parser.h"
#include "lyric_text/lyric_test_support.h"
#include "lyric_text/server_lyrics.h"

namespace lirafon {
namespace {

using Json = nlohmann::ordered_json;

TEST(JellyfinLyricsToLrcTest, TurnsTicksIntoTaggedLines) {
  const Json events = Json::parse(R"([
    {"StartPositionTicks": 123456789, "Text": "text"},
    {"Text": "untimed"},
    {"StartPositionTicks": 650000000},
    {"StartPositionTicks": 9999, "Text": null}
  ])");

  EXPECT_EQ(jellyfinLyricsToLrc(events), "[00:12.345] text\nuntimed\n[01:05.000] \n[00:00.000] ");
  EXPECT_EQ(jellyfinLyricsToLrc(Json::array()), "");
  EXPECT_EQ(jellyfinLyricsToLrc(Json()), "");
}

TEST(JellyfinLyricsToLrcTest, FailsOnEventsOfAnotherShape) {
  for (const char* events : {R"([{"StartPositionTicks": "12", "Text": "a"}])", R"([{"Text": 5}])",
                             R"(["line"])", R"({"TrackEvents": []})"}) {
    EXPECT_THROW(jellyfinLyricsToLrc(Json::parse(events)), RecordReadError) << events;
  }
}

// The reader at the start of the lyrics element, the root's first child.
struct PlexLyric {
  explicit PlexLyric(const QString& lines)
      : reader("<MediaContainer size=\"1\"><Lyrics provider=\"plex\">" + lines +
               "</Lyrics><Other/></MediaContainer>") {
    reader.readNextStartElement();
    reader.readNextStartElement();
  }
  QXmlStreamReader reader;
};

TEST(PlexLyricLinesToLrcTest, ConcatenatesThePiecesOfEachLine) {
  PlexLyric lyric(
      "<Line startOffset=\"65000\"><Span text=\"Hel\"/>\n<Span startOffset=\"1\" text=\"lo\"/></Line>"
      " between "
      "<Line><Span/></Line>"
      "<Line startOffset=\"12345\"><Span text=\"a\"><Deeper text=\"no\"/></Span><Span text=\"b\"/></Line>");

  const QString lrc = plexLyricLinesToLrc(lyric.reader);

  EXPECT_EQ(lrc, "[01:05.000] Hello\n[00:00.000] \n[00:12.345] ab");
  EXPECT_TRUE(lyric.reader.isEndElement());
  EXPECT_EQ(lyric.reader.name(), QLatin1String("Lyrics"));
  EXPECT_EQ(parseLrc(lrc, false).second.entries(),
            (QList<LyricTimeMap::Entry>{{65000, {"Hello"}}, {0, {" "}}, {12345, {"ab"}}}));
}

TEST(PlexLyricLinesToLrcTest, ALyricsElementWithoutLinesGivesNothing) {
  PlexLyric lyric("");
  EXPECT_EQ(plexLyricLinesToLrc(lyric.reader), "");
}

TEST(PlexLyricLinesToLrcTest, FailsOnABadStartOffsetOrBrokenXml) {
  for (const char* offset : {"1.5", "", "abc", "99999999999999999999"}) {
    PlexLyric lyric(QStringLiteral("<Line startOffset=\"0\"/><Line startOffset=\"%1\"/>").arg(offset));
    EXPECT_THROW(plexLyricLinesToLrc(lyric.reader), LyricFormatError) << offset;
  }
  QXmlStreamReader broken("<MediaContainer><Lyrics><Line startOffset=\"1\"><Span text=\"a\"></Line>");
  broken.readNextStartElement();
  broken.readNextStartElement();
  EXPECT_THROW(plexLyricLinesToLrc(broken), LyricFormatError);
}

}  // namespace
}  // namespace lirafon
