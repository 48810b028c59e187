#pragma once

#include <QPushButton>

class QLabel;

namespace lirafon {

class BusySpinner;

// One row of the login pickers: a leading picture, a title with an optional subtitle, and at
// its end a mark that the picker sets.
class LoginChoiceRow : public QPushButton {
  Q_OBJECT

 public:
  enum class Mark { none, check, busy, failed };

  LoginChoiceRow(const QPixmap& picture, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

  void setMark(Mark mark);
  Mark mark() const { return mark_; }
  QString title() const;

 private:
  QLabel* title_;
  QLabel* markLabel_;
  BusySpinner* spinner_;
  Mark mark_ = Mark::none;
};

}  // namespace lirafon
