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
  EXPECT_EQ(appSettings().customApiSettings().coverUrl, std::nullopt) << "an empty input is no address";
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

struct RefusedRuleCase {
  const char* rule;
  const char* reason;
};

TEST_F(CustomApiTest, ARuleThatCannotWorkIsRefusedWithItsReasonAndNothingIsStored) {
  CustomApiPage page(new CustomApiPageModel());
  page.input(CustomApiField::lyricUrl)->textEdited("http://lyrics.lan/api/lyrics");
  for (const RefusedRuleCase& row : {RefusedRuleCase{"norule", "needs a comma"},
                                     RefusedRuleCase{"a\\,b", "needs a comma"},
                                     RefusedRuleCase{",x", "text to find before the comma is empty"}}) {
    page.input(CustomApiField::songDetailPathRegex)->textEdited(row.rule);
    EXPECT_TRUE(page.list()->row("Path Replacement")->descriptionLine()->text().contains(row.reason)) << row.rule;
    const qsizetype told = log.text().count(row.reason);
    page.model().save();
    EXPECT_EQ(log.text().count(row.reason), told + 1) << "the error toast says why: " << row.rule;
    EXPECT_FALSE(log.text().contains("Save Success")) << row.rule;
    EXPECT_TRUE(page.model().hasUnsavedEdits()) << row.rule;
  }
  EXPECT_FALSE(appSettings().customApiSettings().lyricUrl.has_value());
  EXPECT_FALSE(preferencesStore().text("custom_api").has_value());

  page.input(CustomApiField::songDetailPathRegex)->textEdited("([bad,x");
  page.model().save();
  EXPECT_EQ(appSettings().customApiSettings().songDetailPathRegex, "([bad,x") << "plain text, read as ([bad -> x";
  EXPECT_TRUE(log.text().contains("Save Success"));
}

// A blank lyric address is no address: saved as none, and the request log keeps nothing.
TEST_F(CustomApiTest, ABlankAddressIsStoredAsNone) {
  appSettings().customApiSettings().lyricUrl = "http://lyrics.lan/api/lyrics";
  CustomApiPage page(new CustomApiPageModel());
  page.input(CustomApiField::lyricUrl)->textEdited("   ");
  page.model().save();
  EXPECT_EQ(appSettings().customApiSettings().lyricUrl, std::nullopt);
}

TEST_F(CustomApiTest, TheLastRequestRowShowsOnceAnExchangeWasKept) {
  keepLastRequestInfo({.uri = "http://lyrics.lan/api/lyrics", .method = "GET"});
  CustomApiPage page(new CustomApiPageModel());
  EXPECT_NE(page.list()->row("Last Request Info"), nullptr);
}

}  // namespace
}  // namespace lirafon
