/*
 * Hands itself to the fetch on creation and holds no quote until setQuote is called.
 */
#include "app/notifiers/quote_notifier.h"

#include "app/quote_service.h"

namespace lirafon {

QuoteNotifier::QuoteNotifier(QObject* parent) : QObject(parent) {
  fetchQuote(*this);
}

void QuoteNotifier::setQuote(std::optional<QString> quote) {
  quote_ = std::move(quote);
  emit changed();
}

}  // namespace lirafon
