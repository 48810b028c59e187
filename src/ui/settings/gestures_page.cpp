#include "ui/settings/gestures_page.h"

#include "core/text_pair.h"

namespace lirafon {

GesturesPage::GesturesPage(GesturesPageModel* model, QWidget* parent)
    : SettingsListPage(tr2(QStringLiteral("增强手势"), QStringLiteral("Enhanced Gestures")), {}, parent),
      model_(model) {
  model_->setParent(this);
  cover_ = switchRow(
      tr2(QStringLiteral("双击封面收藏歌曲"), QStringLiteral("Double Tap Cover to Favorite Song")),
      model_->doubleTapBarCover(), [this](bool on) { model_->setDoubleTapBarCover(on); });
  lyric_ = switchRow(tr2(QStringLiteral("双击歌词切换翻译/下一句"),
                         QStringLiteral("Double Tap Lyric to Toggle Translation/Next Line")),
                     model_->doubleTapBarLyric(), [this](bool on) { model_->setDoubleTapBarLyric(on); });
  list_ = switchRow(tr2(QStringLiteral("双击列表图标跳转播放列表"),
                        QStringLiteral("Double Tap List Icon to Jump to Playing List")),
                    model_->doubleTapNowPlayingList(), [this](bool on) { model_->setDoubleTapNowPlayingList(on); });
  setSections(
      {new SettingsSection(tr2(QStringLiteral("控制栏"), QStringLiteral("Control Bar")), {cover_, lyric_, list_})});
  connect(model_, &GesturesPageModel::changed, this, &GesturesPage::refresh);
}

void GesturesPage::refresh() {
  showSwitchValue(cover_, model_->doubleTapBarCover());
  showSwitchValue(lyric_, model_->doubleTapBarLyric());
  showSwitchValue(list_, model_->doubleTapNowPlayingList());
}

}  // namespace lirafon
