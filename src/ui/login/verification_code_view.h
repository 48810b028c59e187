#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace lirafon {

class LoginModel;

// The verification-code step: digits only, "Continue" from six of them on.
class VerificationCodeView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimumCodeLength = 6;

  explicit VerificationCodeView(LoginModel& model, QWidget* parent = nullptr);

  QLineEdit* codeInput() const { return code_; }
  QPushButton* continueButton() const { return continue_; }
  QPushButton* backButton() const { return back_; }

  void submit();

 private:
  bool canSubmit() const;
  void refresh();

  QPointer<LoginModel> model_;
  bool busy_ = false;
  QLineEdit* code_;
  QPushButton* back_;
  QPushButton* continue_;
};

}  // namespace lirafon
