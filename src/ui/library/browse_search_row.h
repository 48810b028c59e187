#pragma once

#include <QLineEdit>
#include <QWidget>

namespace lirafon {

// The search row of the library's list pages: 38 high with a 16 margin, a one-line input in a
// pill-shaped box with a search icon in front and, while it holds text, a clear button at its
// end, then the page's own controls 8 to its right.
class BrowseSearchRow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 38;
  static constexpr int kMargin = 16;

  BrowseSearchRow(const QString& hint, QList<QWidget*> controls, QWidget* parent = nullptr);

  QLineEdit* input() const { return input_; }

 signals:
  // Every edit, the clear button's included.
  void edited(const QString& text);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void restyle();

  QLineEdit* input_;
};

}  // namespace lirafon
