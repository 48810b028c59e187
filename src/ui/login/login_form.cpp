#include "ui/login/login_form.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/app_icons.h"
#include "core/logger.h"
#include "core/text_pair.h"
#include "ui/login/login_model.h"
#include "ui/login/login_widgets.h"

namespace lirafon {

namespace {

constexpr int kExplanationMs = 5000;

struct FieldLook {
  QString label;
  AppIcon icon;
};

FieldLook lookOf(LoginField field) {
  switch (field) {
    case LoginField::hostAddress:
      return {tr2("主机地址", "Host Address"), AppIcon::home};
    case LoginField::addressOrId:
      return {tr2("地址或 QuickConnect ID", "Address or QuickConnect ID"), AppIcon::library};
    case LoginField::username:
      return {tr2("用户名", "Username"), AppIcon::artist};
    case LoginField::password:
      return {tr2("密码", "Password"), AppIcon::disabled};
  }
  return {};
}

QString prefillTextOf(const LoginFormValues& values, LoginField field) {
  switch (field) {
    case LoginField::hostAddress:
      return values.hostAddress;
    case LoginField::addressOrId:
      return values.addressOrId;
    case LoginField::username:
      return values.username;
    case LoginField::password:
      return values.password;
  }
  return {};
}

}  // namespace

LoginForm::LoginForm(LoginModel& model, LoginFormValues prefill, QWidget* parent)
    : QWidget(parent), model_(&model), storedPassword_(prefill.storedPassword) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 0, 24, 24);
  column->setSpacing(6);
  column->addWidget(loginTitle(tr2("登录", "Login"), this));
  column->addSpacing(12);
  for (const LoginField field : loginFieldsOf(model.serverType().value_or(MusicServerType::subsonic))) {
    addField(field, prefillTextOf(prefill, field));
  }

  auto* directRow = new QHBoxLayout();
  directRow->addStretch(1);
  auto* info = new QToolButton(this);
  info->setIcon(appIcon(AppIcon::info, Qt::white));
  info->setAutoRaise(true);
  connect(info, &QToolButton::clicked, this, [info] {
    QToolTip::showText(info->mapToGlobal(QPoint(0, info->height())),
                       tr2("直连模式会省略掉应用与服务器之间数据同步的步骤，直接使用来自服务器的数据，这在曲库较大时比较有用，"
                           "但部分功能可能受限。",
                           "Direct mode will bypass the data synchronization process between the application and the "
                           "server, directly using data from the server. This can be useful when the music library is "
                           "large, but some functions may be limited."),
                       info, QRect(), kExplanationMs);
  });
  directRow->addWidget(info);
  auto* directLabel = new QLabel(tr2("直连模式", "Direct Mode"), this);
  directLabel->setStyleSheet(QStringLiteral("color: white;"));
  directRow->addWidget(directLabel);
  directMode_ = new QCheckBox(this);
  directMode_->setChecked(model.directMode());
  connect(directMode_, &QCheckBox::toggled, this, [this](bool on) {
    if (model_) {
      model_->setDirectMode(on);
    }
  });
  directRow->addWidget(directMode_);
  column->addLayout(directRow);
  column->addSpacing(8);

  login_ = lirafon::loginButton(tr2("登录", "Login"), true, this);
  connect(login_, &QPushButton::clicked, this, &LoginForm::login);
  column->addWidget(login_);
  reselect_ = lirafon::loginButton(tr2("重新选择", "Reselect"), false, this);
  connect(reselect_, &QPushButton::clicked, this, [this] {
    if (model_) {
      model_->selectServerType(std::nullopt);
    }
    dismissFocus();
  });
  column->addWidget(reselect_);
  column->addStretch(1);
}

void LoginForm::addField(LoginField field, const QString& text) {
  const FieldLook look = lookOf(field);
  auto* input = new QLineEdit(text, this);
  input->setPlaceholderText(look.label);
  input->addAction(appIcon(look.icon, Qt::white), QLineEdit::LeadingPosition);
  input->setMinimumHeight(36);
  input->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(255, 255, 255, 25); color: white;"
                                      " border: 1px solid rgba(255, 255, 255, 60); border-radius: 6px; }"));
  if (field == LoginField::hostAddress) {
    input->setPlaceholderText(look.label + QStringLiteral("  http://"));
  }
  if (field == LoginField::password) {
    input->setEchoMode(QLineEdit::Password);
    // Enter in the password signs in, as the Login button does.
    connect(input, &QLineEdit::returnPressed, this, &LoginForm::login);
    if (storedPassword_) {
      input->setPlaceholderText(tr2("密码（已保存）", "Password (saved)"));
    }
  }
  auto* problem = new QLabel(this);
  problem->setStyleSheet(QStringLiteral("color: #ff8a80; font-size: 12px;"));
  problem->hide();
  // Said about what was there at the last "Login": an edit makes it stale.
  connect(input, &QLineEdit::textEdited, problem, &QLabel::hide);
  layout()->addWidget(input);
  layout()->addWidget(problem);
  inputs_.insert(field, input);
  problems_.insert(field, problem);
}

QString LoginForm::problemOf(LoginField field) const {
  const QLabel* label = problems_.value(field);
  return label && !label->isHidden() ? label->text() : QString();
}

LoginFormValues LoginForm::values() const {
  LoginFormValues values;
  const auto textOfInput = [this](LoginField field) {
    const QLineEdit* input = inputs_.value(field);
    return input ? input->text() : QString();
  };
  values.hostAddress = textOfInput(LoginField::hostAddress);
  values.addressOrId = textOfInput(LoginField::addressOrId);
  values.username = textOfInput(LoginField::username);
  values.password = textOfInput(LoginField::password);
  values.storedPassword = storedPassword_;
  return values;
}

void LoginForm::login() {
  logInfo(QStringLiteral("点击登录按钮"));
  if (!model_ || !model_->serverType()) {
    return;
  }
  const LoginFormValues form = values();
  const auto problems = form.problems(*model_->serverType());
  for (auto it = problems_.begin(); it != problems_.end(); ++it) {
    it.value()->hide();
  }
  for (const auto& [field, text] : problems) {
    problems_.value(field)->setText(text);
    problems_.value(field)->show();
  }
  if (!problems.isEmpty()) {
    logWarning(QStringLiteral("表单验证失败"));
    return;
  }
  dismissFocus();
  auto signingIn = model_->runLoginFlow(form.attempt());
}

void LoginForm::dismissFocus() {
  if (QWidget* focused = focusWidget(); focused && isAncestorOf(focused)) {
    focused->clearFocus();
  }
}

}  // namespace lirafon
