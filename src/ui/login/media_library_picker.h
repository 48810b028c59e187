#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QPushButton;

namespace lirafon {

class LoginChoiceRow;
class LoginModel;

// The Plex server picker: the servers of the account, the selected one marked; "Continue"
// connects through it and, when it answers, resets the library.
class MediaLibraryPicker : public QWidget {
  Q_OBJECT

 public:
  explicit MediaLibraryPicker(LoginModel& model, QWidget* parent = nullptr);

  bool busy() const { return busy_; }
  bool failed() const { return failed_; }
  const QList<LoginChoiceRow*>& rows() const { return rows_; }
  QPushButton* continueButton() const { return continue_; }
  QPushButton* backButton() const { return back_; }

  void choose(int index);
  void confirm();

 private:
  void refresh();

  QPointer<LoginModel> model_;
  bool busy_ = false;
  bool failed_ = false;
  QList<LoginChoiceRow*> rows_;
  QPushButton* back_;
  QPushButton* continue_;
};

}  // namespace lirafon
