#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/text_pair.h"

namespace lirafon {

// One category of the quote service: its code, stored as it is, and its label.
struct QuoteCategory {
  QString code;
  TextPair label;
};

// The twelve categories in the order the picker lists them.
const QList<QuoteCategory>& hitokotoCategories();

// What the page credits for the quotes of a service address: the public service's own site for
// its address, else the address itself (blank for none).
QString quoteServiceSite(const QString& serviceUrl);

// The custom content page's state: the two tips as typed and the quote categories chosen, taken
// from `custom_content_settings` when the page opens. Nothing reaches the group before `save`;
// leaving the page unsaved keeps what was stored.
class CustomContentPageModel : public QObject {
  Q_OBJECT

 public:
  // `refreshQuote` asks for a quote of the saved categories (none clears it).
  explicit CustomContentPageModel(std::function<void()> refreshQuote, QObject* parent = nullptr);

  const QString& lyricEndingTips() const { return lyricEndingTips_; }
  void setLyricEndingTips(const QString& text);
  const QString& listEndingTips() const { return listEndingTips_; }
  void setListEndingTips(const QString& text);
  // The variable at the end of the lyric tip, wherever the cursor is.
  void appendVariable(const QString& variable);

  // On while the page has a category list (also an empty one).
  bool usesQuoteService() const { return categories_.has_value(); }
  void setUsesQuoteService(bool on);
  const std::optional<QStringList>& categories() const { return categories_; }
  bool hasCategory(const QString& code) const;
  // On appends the code; off removes its first occurrence.
  void setCategory(const QString& code, bool on);

  // Blank tips as absent, no or no chosen categories as absent; stores the group, refreshes the
  // quote and says "Save Success".
  void save();

 signals:
  void changed();

 private:
  std::function<void()> refreshQuote_;
  QString lyricEndingTips_;
  QString listEndingTips_;
  std::optional<QStringList> categories_;
};

}  // namespace lirafon
