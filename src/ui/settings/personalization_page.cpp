#include "ui/settings/personalization_page.h"

#include "core/text_pair.h"

namespace lirafon {

PersonalizationPage::PersonalizationPage(PersonalizationPageModel* model, QWidget* parent)
    : SettingsListPage(tr2(QStringLiteral("个性化"), QStringLiteral("Personalization")), {}, parent), model_(model) {
  model_->setParent(this);
  connect(model_, &PersonalizationPageModel::changed, this, &PersonalizationPage::rebuild);
  rebuild();
}

void PersonalizationPage::rebuild() {
  QList<SettingsChoice> types;
  for (const HomeSuggestionType type : {HomeSuggestionType::song, HomeSuggestionType::album}) {
    types.append({textOf(labelOf(type)), type == model_->homeSuggestionType(),
                  [this, type] { model_->setHomeSuggestionType(type); }});
  }
  SettingsRow* suggestions =
      choiceRow(tr2(QStringLiteral("最近播放与最常播放"), QStringLiteral("Recently and Frequently Played")),
                textOf(labelOf(model_->homeSuggestionType())), types, ChoiceMark::dropDownArrow);
  suggestions->setEnabled(model_->homeSuggestionTypeEnabled());
  setSections({
      new SettingsSection(tr2(QStringLiteral("首页"), QStringLiteral("Home Page")), {suggestions}),
      new SettingsSection(
          tr2(QStringLiteral("控制栏"), QStringLiteral("Control Bar")),
          {switchRow(tr2(QStringLiteral("始终显示标题"), QStringLiteral("Always Show Title")),
                     model_->showTitleInControlBar(), [this](bool on) { model_->setShowTitleInControlBar(on); })}),
      new SettingsSection(
          tr2(QStringLiteral("播放"), QStringLiteral("Play")),
          {switchRow(tr2(QStringLiteral("自动打开播放页"), QStringLiteral("Auto Open Playing Page")),
                     model_->autoOpenPlayingPage(), [this](bool on) { model_->setAutoOpenPlayingPage(on); }),
           switchRow(tr2(QStringLiteral("双击播放歌曲"), QStringLiteral("Double Click to Play")),
                     model_->doubleClickToPlay(), [this](bool on) { model_->setDoubleClickToPlay(on); })}),
  });
}

}  // namespace lirafon
