#include "ui/settings/long_audio_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpressionValidator>

#include "core/text_pair.h"

namespace lirafon {

namespace {

QLabel* plainText(const QString& text) {
  auto* label = new QLabel(text);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

LongAudioPage::LongAudioPage(LongAudioPageModel* model, QWidget* parent)
    : SettingsListPage(tr2(QStringLiteral("长音频"), QStringLiteral("Long Audio")), {}, parent),
      model_(model),
      minutes_(new QLineEdit(QString::number(model->minutes()))) {
  model_->setParent(this);
  minutes_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), minutes_));
  minutes_->setInputMethodHints(Qt::ImhDigitsOnly);
  minutes_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  minutes_->setFrame(false);
  minutes_->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; }"));
  minutes_->setPlaceholderText(tr2(QStringLiteral("请输入时长"), QStringLiteral("Please enter duration")));
  connect(minutes_, &QLineEdit::textEdited, this, [this](const QString& text) { model_->applyLongAudioMinutes(text); });

  auto* condition = new QWidget();
  auto* line = new QHBoxLayout(condition);
  line->setContentsMargins(0, 0, 0, 0);
  line->addWidget(plainText(tr2(QStringLiteral("时长大于 "), QStringLiteral("Duration longer than "))));
  line->addWidget(minutes_, 1);
  line->addWidget(plainText(tr2(QStringLiteral(" 分钟"), QStringLiteral(" minutes"))));
  SettingsRow* conditionRow = plainRow(QString(), condition);
  conditionRow->letTrailingFill();

  exclude_ = switchRow(tr2(QStringLiteral("播放时忽略长音频"), QStringLiteral("Ignore long audio during playback")),
                       model_->excludeLongAudio(), [this](bool on) { model_->setExcludeLongAudio(on); });
  saveProgress_ = switchRow(tr2(QStringLiteral("单独保存长音频的播放进度"),
                                QStringLiteral("Save playback progress of long audio separately")),
                            model_->saveLongAudioProgress(), [this](bool on) { model_->setSaveLongAudioProgress(on); });
  setSections(
      {new SettingsSection(tr2(QStringLiteral("长音频判定条件"), QStringLiteral("Long Audio Determination Condition")),
                           {conditionRow}),
       new SettingsSection(std::nullopt, {exclude_, saveProgress_})});
  connect(model_, &LongAudioPageModel::changed, this, &LongAudioPage::refresh);
}

void LongAudioPage::refresh() {
  showSwitchValue(exclude_, model_->excludeLongAudio());
  showSwitchValue(saveProgress_, model_->saveLongAudioProgress());
}

}  // namespace lirafon
