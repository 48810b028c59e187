#include "ui/login/login_url_picker.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "app/app_icons.h"
#include "app/app_texts.h"
#include "ui/login/login_choice_row.h"
#include "ui/login/login_model.h"
#include "ui/login/login_widgets.h"

namespace lirafon {

namespace {

constexpr int kSchemeIconSize = 22;

}  // namespace

LoginUrlPicker::LoginUrlPicker(LoginModel& model, QWidget* parent) : QWidget(parent), model_(&model) {
  auto* column = new QVBoxLayout(this);
  column->addStretch(1);
  column->addWidget(loginTitle(tr2("请选择登录地址", "Select Login URL"), this));
  column->addSpacing(16);
  auto* box = loginListBox(this);
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(0, 4, 0, 4);
  auto* scroll = new QScrollArea(box);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* list = new QWidget(scroll);
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  const qreal ratio = devicePixelRatioF();
  const QList<QUrl> candidates = model.candidateUrls();
  for (qsizetype i = 0; i < candidates.size(); ++i) {
    const bool secure = candidates[i].scheme() == QLatin1String("https");
    const QPixmap scheme = iconPixmap(secure ? AppIcon::success : AppIcon::openLink, Qt::white, kSchemeIconSize, ratio);
    auto* row = new LoginChoiceRow(scheme, candidates[i].toString(), QString(), list);
    connect(row, &LoginChoiceRow::clicked, this, [this, i] { select(static_cast<int>(i)); });
    rows->addWidget(row);
    rows_.append(row);
  }
  rows->addStretch(1);
  scroll->setWidget(list);
  boxLayout->addWidget(scroll);
  box->setMinimumWidth(320);
  column->addWidget(box, 0, Qt::AlignHCenter);
  column->addSpacing(16);
  back_ = lirafon::loginButton(tr2("返回", "Back"), false, this);
  login_ = lirafon::loginButton(tr2("登录", "Login"), true, this);
  column->addLayout(stepButtonRow(back_, login_));
  column->addStretch(1);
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
