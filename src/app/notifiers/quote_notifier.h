#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace lirafon {

// The quote that ends the lists, fetched from the quote service for the categories the user
// chose; none without categories or when the service did not answer.
class QuoteNotifier : public QObject {
  Q_OBJECT

 public:
  // Starts the first fetch (not awaited).
  explicit QuoteNotifier(QObject* parent = nullptr);

  const std::optional<QString>& quote() const { return quote_; }
  // Stores the value (also none) and notifies.
  void setQuote(std::optional<QString> quote);

 signals:
  void changed();

 private:
  std::optional<QString> quote_;
};

}  // namespace lirafon
