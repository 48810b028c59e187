#include "ui/login/verification_code_view.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/text_pair.h"
#include "ui/login/login_model.h"
#include "ui/login/login_widgets.h"

namespace lirafon {

namespace {

constexpr int kInputMaxWidth = 380;

QString digitsOf(const QString& text) {
  QString digits;
  for (const QChar c : text) {
    if (c >= u'0' && c <= u'9') {
      digits.append(c);
    }
  }
  return digits;
}

QCoro::Task<void> submitCode(QPointer<VerificationCodeView> view, QPointer<LoginModel> model, QString code,
                             std::function<void()> done) {
  LoginAttempt attempt;
  attempt.otpCode = code;
  attempt.retryWithCode = true;
  auto signingIn = model->runLoginFlow(std::move(attempt));
  co_await signingIn;
  if (view) {
    done();
  }
}

}  // namespace

VerificationCodeView::VerificationCodeView(LoginModel& model, QWidget* parent) : QWidget(parent), model_(&model) {
  auto* column = new QVBoxLayout(this);
  column->addStretch(1);
  column->addWidget(loginTitle(tr2("输入验证码", "Enter Verification Code"), this));
  column->addSpacing(16);
  code_ = new QLineEdit(this);
  code_->setMaximumWidth(kInputMaxWidth);
  code_->setMinimumHeight(40);
  code_->setPlaceholderText(tr2("6 位数字验证码", "6-digit verification code"));
  code_->setInputMethodHints(Qt::ImhDigitsOnly);
  code_->setAlignment(Qt::AlignCenter);
  code_->setStyleSheet(QStringLiteral("QLineEdit { background: rgba(255, 255, 255, 25); color: white;"
                                      " border: 1px solid rgba(255, 255, 255, 60); border-radius: 6px;"
                                      " font-size: 18px; }"));
  column->addWidget(code_, 0, Qt::AlignHCenter);
  column->addWidget(loginNote(tr2("登录成功后将自动记住此设备", "The device will be remembered after successful login"), 12,
                              this));
  column->addSpacing(16);
  back_ = loginButton(tr2("返回", "Back"), false, this);
  continue_ = loginButton(tr2("继续", "Continue"), true, this);
  column->addLayout(stepButtonRow(back_, continue_));
  column->addStretch(1);

  connect(code_, &QLineEdit::textChanged, this, [this](const QString& text) {
    const QString digits = digitsOf(text);
    if (digits != text) {
      code_->setText(digits);
    }
    refresh();
  });
  connect(code_, &QLineEdit::returnPressed, this, &VerificationCodeView::submit);
  connect(continue_, &QPushButton::clicked, this, &VerificationCodeView::submit);
  connect(back_, &QPushButton::clicked, this, [this] {
    if (model_) {
      model_->setLoginState(LoginState::idle);
    }
  });
  refresh();
  code_->setFocus();
}

bool VerificationCodeView::canSubmit() const {
  return !busy_ && code_->text().size() >= kMinimumCodeLength;
}

void VerificationCodeView::refresh() {
  continue_->setEnabled(canSubmit());
}

void VerificationCodeView::submit() {
  if (!canSubmit() || !model_) {
    return;
  }
  busy_ = true;
  refresh();
  auto submitting = submitCode(this, model_, code_->text(), [this] {
    busy_ = false;
    refresh();
  });
}

}  // namespace lirafon
