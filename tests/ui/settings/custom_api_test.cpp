#include "core/settings/custom_api_settings.h"
#include "servers/last_request_info.h"
#include "settings_fixture.h"
#include "ui/settings/custom_api_page.h"
#include "ui/settings/path_replacement.h"

namespace lirafon {
namespace {

struct RuleCase {
  const char* rule;
  const char* from;
  const char* to;
};

TEST(PathReplacement, TheFirstCommaWithoutABackslashSeparates) {
  const QList<RuleCase> cases{
      {"a,b", "a", "b"},     {"a\\,b,c", "a,b", "c"}, {"a,b,c", "a", "b,c"}, {",x", "", "x"},
      {"abc", "abc", ""},    {"a\\,b", "a,b", ""},    {"", "", ""},          {"/music,/srv/music", "/music", "/srv/music"},
      {"a,b\\,c", "a", "b,c"},
  };
  for (const RuleCase& row : cases) {
    EXPECT_EQ(parsePathReplacement(row.rule), (PathReplacement{row.from, row.to})) << row.rule;
  }
  EXPECT_EQ(pathReplacementSummary("a\\,b,c"), "a,b -> c");
  EXPECT_EQ(pathReplacementSummary("   "),
            "After configuration, you can jump to the corresponding webpage from the song details page.");
}

class CustomApiTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    clearLastRequestInfo();
  }
};

TEST_F(CustomApiTest, AFreshGroupShowsEmptyInputsBothCoverSwitchesOnEnglishAndNoTranslation) {
  CustomApiPage page(new CustomApiPageModel());
  for (const CustomApiField field : CustomApiPageModel::fields()) {
    EXPECT_TRUE(page.input(field)->text().isEmpty());
  }
  EXPECT_TRUE(page.model().preferServerApi());
  EXPECT_TRUE(page.model().requestAlbumCover());
  EXPECT_TRUE(page.model().requestArtistImage());
  EXPECT_EQ(page.list()->row("Target Language")->valueLabel()->text(), "English");
  EXPECT_EQ(page.list()->row("Type")->valueLabel()->text(), "None");
  EXPECT_EQ(page.list()->row("App ID"), nullptr);
  EXPECT_EQ(page.list()->row("Last Request Info"), nullptr) << "nothing recorded in this run";
  EXPECT_EQ(page.input(CustomApiField::authentication)->echoMode(), QLineEdit::Password);
  EXPECT_EQ(page.input(CustomApiField::translationAppKey)->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(page.toolbar()->itemLabels().indexOf("Save") < 0);
}

TEST_F(CustomApiTest, TypedTextIsStoredOnlyBySaveAndSecretsOnlyInTheSecureStore) {
  CustomApiPage page(new CustomApiPageModel());
  page.input(CustomApiField::lyricUrl)->textEdited("http://lyrics.lan/api/lyrics");
  page.input(CustomApiField::authentication)->textEdited("Bearer very-secret");
  EXPECT_TRUE(page.model().hasUnsavedEdits());
  EXPECT_GE(page.toolbar()->itemLabels().indexOf("Save"), 0);

  page.model().setRequestAlbumCover(false);
  EXPECT_FALSE(appSettings().customApiSettings().lyricUrl.has_value()) << "a switch stores the group without the edits";
  EXPECT_TRUE(page.model().hasUnsavedEdits());

  page.model().save();
  testing::settle();
  EXPECT_FALSE(page.model().hasUnsavedEdits());
  EXPECT_TRUE(page.toolbar()->itemLabels().indexOf("Save") < 0);
  EXPECT_EQ(appSettings().customApiSettings().lyricUrl, "http://lyrics.lan/api/lyrics");
  EXPECT_EQ(appSettings().customApiSettings().coverUrl, QString("")) << "an empty input is stored as an empty text";
  const QString stored = storedText("custom_api");
  EXPECT_TRUE(stored.contains("http://lyrics.lan/api/lyrics"));
  EXPECT_FALSE(stored.contains("very-secret"));
  EXPECT_TRUE(stored.contains(R"("requestAlbumCover":false)"));
  EXPECT_TRUE(log.text().contains("Save Success"));
  EXPECT_EQ(storedSecret("custom_api/authentication"), "Bearer very-secret");
}

TEST_F(CustomApiTest, TheBaiduInputsFollowTheTypeAndTheRuleSummaryFollowsTheText) {
  appSettings().customApiSettings().translationAppId = "app-1";
  CustomApiPage page(new CustomApiPageModel());
  page.model().setTranslationType(TranslationType::baidu);
  ASSERT_NE(page.list()->row("App ID"), nullptr);
  EXPECT_EQ(page.input(CustomApiField::translationAppId)->text(), "app-1");
  page.model().setTranslationType(TranslationType::google);
  EXPECT_EQ(page.list()->row("App ID"), nullptr);
  EXPECT_EQ(appSettings().customApiSettings().translationAppId, "app-1") << "hidden, not dropped";

  page.input(CustomApiField::songDetailPathRegex)->textEdited("a\\,b,c");
  EXPECT_EQ(page.list()->row("Path Replacement")->descriptionLine()->text(), "a,b -> c");
}

TEST_F(CustomApiTest, TheLastRequestRowShowsOnceAnExchangeWasKept) {
  keepLastRequestInfo({.uri = "http://lyrics.lan/api/lyrics", .method = "GET"});
  CustomApiPage page(new CustomApiPageModel());
  EXPECT_NE(page.list()->row("Last Request Info"), nullptr);
}

}  // namespace
}  // namespace lirafon
