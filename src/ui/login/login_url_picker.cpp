#include "ui/login/login_url_picker.h"

#include <QVBoxLayout>

#include "app/app_icons.h"
#include "core/text_pair.h"
#include "ui/login/login_choice_row.h"
#include "ui/login/login_model.h"
#include "ui/login/login_widgets.h"

namespace lirafon {

namespace {

constexpr int kSchemeIconSize = 22;

}  // namespace

AppIcon schemeIcon(const QUrl& url) {
  return url.scheme() == QLatin1String("https") ? AppIcon::secure : AppIcon::insecure;
}

LoginUrlPicker::LoginUrlPicker(LoginModel& model, QWidget* parent) : QWidget(parent), model_(&model) {
  const PickerStepFrame frame = buildPickerStep(this, tr2("请选择登录地址", "Select Login URL"), tr2("登录", "Login"));
  back_ = frame.back;
  login_ = frame.confirm;
  const qreal ratio = devicePixelRatioF();
  const QList<QUrl> candidates = model.candidateUrls();
  for (qsizetype i = 0; i < candidates.size(); ++i) {
    const QPixmap scheme = iconPixmap(schemeIcon(candidates[i]), Qt::white, kSchemeIconSize, ratio);
    auto* row = new LoginChoiceRow(scheme, candidates[i].toString(), QString());
    connect(row, &LoginChoiceRow::clicked, this, [this, i] { select(static_cast<int>(i)); });
    frame.rows->addWidget(row);
    rows_.append(row);
  }
  frame.rows->addStretch(1);
  connect(back_, &QPushButton::clicked, this, [this] {
    if (model_) {
      model_->setLoginState(LoginState::idle);
    }
  });
  connect(login_, &QPushButton::clicked, this, &LoginUrlPicker::confirm);
  select(0);
}

void LoginUrlPicker::select(int index) {
  selected_ = index;
  for (qsizetype i = 0; i < rows_.size(); ++i) {
    rows_[i]->setMark(i == index ? LoginChoiceRow::Mark::check : LoginChoiceRow::Mark::none);
  }
}

void LoginUrlPicker::confirm() {
  if (!model_ || model_->candidateUrls().isEmpty()) {
    return;
  }
  LoginAttempt attempt;
  attempt.chosenUrl = model_->candidateUrls().value(selected_);
  attempt.username = model_->savedUsername().value_or(QString());
  attempt.password = model_->savedPassword().value_or(QString());
  auto signingIn = model_->runLoginFlow(std::move(attempt));
}

}  // namespace lirafon
