#pragma once

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "app/app_icons.h"

class QPushButton;

namespace lirafon {

class LoginChoiceRow;
class LoginModel;

// What leads a candidate's row: a closed lock for https, an open one for http. Neither looks like
// the check that marks the selected row.
AppIcon schemeIcon(const QUrl& url);

// The address picker: one row per candidate address, the first selected when it opens.
class LoginUrlPicker : public QWidget {
  Q_OBJECT

 public:
  explicit LoginUrlPicker(LoginModel& model, QWidget* parent = nullptr);

  int selectedIndex() const { return selected_; }
  void select(int index);
  const QList<LoginChoiceRow*>& rows() const { return rows_; }
  QPushButton* loginButton() const { return login_; }
  QPushButton* backButton() const { return back_; }

  void confirm();

 private:
  QPointer<LoginModel> model_;
  int selected_ = 0;
  QList<LoginChoiceRow*> rows_;
  QPushButton* back_;
  QPushButton* login_;
};

}  // namespace lirafon
