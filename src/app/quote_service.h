#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace lirafon {

class HttpClient;
class QuoteNotifier;

// The quote service's address for the categories: one "c" member per category (one empty "c"
// for none), then encode "json", charset "utf-8" and max_length "15", added to whatever query
// the address has. None for an address that is not an http or https one.
std::optional<QUrl> quoteRequestUrl(const QString& serviceUrl, const QStringList& categories);

// One quote of the categories from the quote service of the custom content settings: the
// "hitokoto" text of its JSON answer. None, silently, without a service address and on any
// failure.
QCoro::Task<std::optional<QString>> fetchQuoteText(QStringList categories, HttpClient* client = nullptr);

// Fills the notifier: none without chosen categories (and then nothing is asked), else the
// fetched quote, a failure replacing an earlier quote by none; then notifies.
QCoro::Task<void> fetchQuote(QuoteNotifier& notifier, HttpClient* client = nullptr);

}  // namespace lirafon
