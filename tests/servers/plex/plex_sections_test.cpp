#include "plex_service_fixture.h"

namespace lirafon {
namespace {

using testing::FakeAnswer;
using testing::FakePlexMediaServer;

QByteArray artistSection(const char* key) {
  return QByteArray(R"(<Directory key=")") + key + R"(" type="artist" title="Music )" + key +
         R"(" refreshing="0" scannedAt="1710000000"/>)";
}

TEST_F(PlexServiceTest, SectionsAreTheMusicLibrariesCachedUntilForced) {
  signIn();
  profile->plexSections.reset();
  profile->selectedPlexSectionKey.reset();
  media.answer("/library/sections", FakeAnswer::xml(plexFixture("sections.xml")));

  const QList<PlexSection> sections = run(service->loadPlexSections());

  ASSERT_EQ(sections.size(), 2);
  EXPECT_EQ(sections.at(0).key, "4");
  EXPECT_EQ(sections.at(1).key, "7");
  EXPECT_EQ(profile->selectedPlexSectionKey, "4");
  ASSERT_TRUE(profile->plexSections);
  EXPECT_EQ(profile->plexSections->size(), 2);
  EXPECT_EQ(registryChanges, 1);
  run(service->loadPlexSections());
  EXPECT_EQ(media.countOf("/library/sections"), 1);
  run(service->loadPlexSections(true));
  EXPECT_EQ(media.countOf("/library/sections"), 2);
}

TEST_F(PlexServiceTest, SelectedSectionStaysWhileListed) {
  struct Case {
    const char* name;
    QByteArray sections;
    QString keyAfter;
    QStringList keptKeys;
  };
  const Case cases[] = {
      {"still listed", artistSection("3") + artistSection("7"), "7", {"3", "7"}},
      {"gone", artistSection("3"), "3", {"3"}},
      {"no music section", R"(<Directory key="5" type="photo"/>)", "7", {"4"}},
  };
  for (const Case& each : cases) {
    signIn();
    profile->selectedPlexSectionKey = "7";
    media.answerContainer("/library/sections", each.sections);

    const QList<PlexSection> returned = run(service->loadPlexSections(true));

    EXPECT_EQ(profile->selectedPlexSectionKey, each.keyAfter) << each.name;
    QStringList kept;
    for (const PlexSection& section : *profile->plexSections) {
      kept.append(section.key);
    }
    EXPECT_EQ(kept, each.keptKeys) << each.name;
    EXPECT_EQ(returned.isEmpty(), QString(each.name) == "no music section") << each.name;
  }
}

TEST_F(PlexServiceTest, ServerInformationCountsTheSelectedSection) {
  signIn();
  profile->selectedPlexSectionKey = "7";
  media.answer("/library/sections", FakeAnswer::xml(plexFixture("sections.xml")));
  media.answerContainer("/library/sections/7/all", {}, R"(size="1" totalSize="4821")");

  const MusicServerInfo info = run(service->getServerInfo());

  EXPECT_EQ(info.status, "ok");
  EXPECT_EQ(info.type, "Plex Media Server");
  EXPECT_EQ(info.serverVersion, "1.40.2.8395");
  EXPECT_FALSE(info.version);
  ASSERT_TRUE(info.scanStatus);
  EXPECT_TRUE(info.scanStatus->scanning);
  EXPECT_EQ(info.scanStatus->count, 4821);
  EXPECT_EQ(info.scanStatus->folderCount, 0);
  EXPECT_EQ(info.scanStatus->lastScan, QDateTime::fromMSecsSinceEpoch(1710000200'000));
  ASSERT_TRUE(info.plexServerInfo);
  EXPECT_EQ(info.plexServerInfo->machineIdentifier, "machine-7f3e");
  EXPECT_EQ(info.plexServerInfo->ownerFeatures, (QStringList{"lyrics", "sync"}));
  ASSERT_TRUE(profile->info);
  EXPECT_EQ(profile->info->serverVersion, "1.40.2.8395");
  EXPECT_EQ(queryOf("/library/sections/7/all"),
            (QStringList{"type=10", "X-Plex-Container-Start=0", "X-Plex-Container-Size=1"}));
  EXPECT_EQ(media.countOf("/library/sections"), 1);  // always asked anew
}

TEST_F(PlexServiceTest, ServerInformationWithoutMusicSection) {
  signIn();
  profile->plexSections.reset();
  profile->selectedPlexSectionKey.reset();
  media.answerContainer("/library/sections", R"(<Directory key="5" type="photo"/>)");

  const MusicServerInfo info = run(service->getServerInfo());

  ASSERT_TRUE(info.scanStatus);
  EXPECT_FALSE(info.scanStatus->scanning);
  EXPECT_EQ(info.scanStatus->count, 0);
  EXPECT_FALSE(info.scanStatus->lastScan);
  EXPECT_EQ(media.requests().size(), 2);  // the root and the sections, no count
}

}  // namespace
}  // namespace lirafon
