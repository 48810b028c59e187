#pragma once

#include <QLabel>
#include <QWidget>

#include <functional>
#include <optional>

#include "ui/common/busy_spinner.h"

namespace lirafon {

// The status of a paged list that its footer shows.
enum class PagedListStatus { idle, firstPageBusy, nextPageBusy, firstPageFailed, nextPageFailed, noMoreItems };

enum class ListFooterState { error, loading, end };

struct ListFooterMessage {
  ListFooterState state = ListFooterState::end;
  QString text;

  bool operator==(const ListFooterMessage&) const = default;
};

// What the footer says: an error before loading, loading before the end; at the end the quote
// when one is held, else the user's list-ending tip when set, else "到底啦" / "No more data".
ListFooterMessage listFooterMessage(bool error, bool loading, const std::optional<QString>& quote,
                                    const std::optional<QString>& listEndingTips);

// The footer of paged lists: a short line, the message (an error icon or a spinner before it
// while failed or loading), another short line, all in the line colour, with the player bar's
// room kept free below when asked.
class ListFooter : public QWidget {
  Q_OBJECT

 public:
  ListFooter(bool addBottomPadding, bool error, bool loading, QWidget* parent = nullptr);

  // Loading while a page is busy, error after a failure, always with the bottom room.
  static ListFooter* fromIndicatorStatus(PagedListStatus status, QWidget* parent = nullptr);

  // How the footer finds the quote of the window it is in; the shell sets it to its quote
  // notifier. Without it there is no quote.
  static void setQuoteLookup(std::function<std::optional<QString>(const QWidget*)> lookup);

  void setFlags(bool error, bool loading);
  ListFooterMessage message() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();

  bool error_;
  bool loading_;
  QLabel* icon_;
  BusySpinner* spinner_;
  QLabel* text_;
};

}  // namespace lirafon
