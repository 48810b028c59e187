#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include "ui/login/login_model.h"

namespace lirafon {

class AppNotifiers;
class LoginForm;
class LoginHeader;
class LoginStatusPanel;
class ServerTypeList;

// The full-window page through which the user connects to a server: the header, the list of
// server kinds or the form of the chosen kind, and over them the status panel while a login
// runs. It owns its model for its whole life and only renders it.
class LoginPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDragStripHeight = 50;

  LoginPage(LoginServices services, AppNotifiers& notifiers, QWidget* parent = nullptr);

  LoginModel& model() const { return *model_; }
  LoginHeader& header() const { return *header_; }
  ServerTypeList& typeList() const { return *typeList_; }
  // None while the list of kinds shows.
  LoginForm* form() const;
  LoginStatusPanel& statusPanel() const { return *panel_; }
  // The page the content shows or slides to: the list of kinds or the form.
  QWidget* shownPage() const;
  // 0 with the list of kinds in place, 1 with the form in place, between while sliding.
  double pageSlide() const;
  // Whether the panel covers the form (it is out of sight while idle).
  bool panelShown() const;
  bool portrait() const { return height() >= width(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow();
  void showPage(int page);
  void dropForm();
  void placeContent();
  void placePages();
  int panelOffset() const;

  LoginModel* model_;
  LoginHeader* header_;
  QWidget* content_;
  // The two pages side by side, of which it shows one, or parts of both while sliding.
  QWidget* pages_;
  ServerTypeList* typeList_;
  QPointer<LoginForm> form_;
  LoginStatusPanel* panel_;
  QWidget* dragStrip_;
  QVariantAnimation slide_;
  QVariantAnimation pageSlide_;
  int shownPage_ = 0;
  bool panelUp_ = false;
};

}  // namespace lirafon
