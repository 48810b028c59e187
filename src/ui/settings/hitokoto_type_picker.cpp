#include "ui/settings/hitokoto_type_picker.h"

#include "core/text_pair.h"

namespace lirafon {

HitokotoTypePicker::HitokotoTypePicker(CustomContentPageModel& model, QWidget* parent)
    : SettingsListPage(tr2(QStringLiteral("「一言」接口配置"), QStringLiteral("Hitokoto Type Selector")), {}, parent),
      model_(&model) {
  for (const QuoteCategory& category : hitokotoCategories()) {
    rows_ << switchRow(textOf(category.label), model.hasCategory(category.code), [this, code = category.code](bool on) {
      if (model_) {
        model_->setCategory(code, on);
      }
    });
  }
  setSections({new SettingsSection(tr2(QStringLiteral("类型（可多选）"), QStringLiteral("Type (Multiple Choice)")),
                                   QList<QWidget*>(rows_.begin(), rows_.end()))});
  connect(&model, &CustomContentPageModel::changed, this, &HitokotoTypePicker::refresh);
}

void HitokotoTypePicker::refresh() {
  const QList<QuoteCategory>& categories = hitokotoCategories();
  for (qsizetype i = 0; i < categories.size(); ++i) {
    showSwitchValue(rows_[i], model_ && model_->hasCategory(categories[i].code));
  }
}

}  // namespace lirafon
