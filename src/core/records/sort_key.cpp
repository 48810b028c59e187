#include "core/records/sort_key.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <QHash>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "core/logger.h"

namespace lirafon {
namespace {

constexpr char16_t firstHan = 0x4E00;
constexpr char16_t lastHan = 0x9FA5;
constexpr char16_t ideographicZero = 0x3007;  // 〇

bool isChinese(char16_t c) {
  return (c >= firstHan && c <= lastHan) || c == ideographicZero;
}

// A syllable may start with a toned vowel ("ài"): its base letter is the initial.
char16_t baseLetterOf(char16_t c) {
  const QString decomposed = QString(QChar(c)).normalized(QString::NormalizationForm_D);
  return decomposed.isEmpty() ? c : decomposed[0].unicode();
}

bool isLatinLetter(char16_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The initial of one transliterated syllable; the character itself when ICU left it unread.
char16_t initialOfSyllable(const QString& syllable, char16_t original) {
  const char16_t initial = syllable.isEmpty() ? 0 : baseLetterOf(syllable[0].unicode());
  return isLatinLetter(initial) ? initial : original;
}

QString qStringOf(const icu::UnicodeString& text) {
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The part of a transliteration rule before its arrow: the characters it reads, with their
// context in braces ("{重}' '?庆 > chóng;").
QString sourceSideOf(const QString& rule) {
  const qsizetype arrow = rule.indexOf(QLatin1Char('>'));
  return arrow < 0 ? QString() : rule.left(arrow).trimmed();
}

// Whether the rule reads one character or one class of characters, whatever stands around it.
bool readsOnePlace(const QString& source) {
  if (source.size() == 1) return true;
  return source.startsWith(QLatin1Char('[')) && source.endsWith(QLatin1Char(']')) &&
         source.indexOf(QLatin1Char(']')) == source.size() - 1;
}

// The Chinese characters whose reading a rule of ICU's Han-Latin chooses by their neighbours:
// those in the braces of a rule with context ("{重}' '?庆"), every one of a rule that reads a
// whole phrase. Any run without one of them reads the same character by character.
QList<char16_t> contextualCharactersOf(const QString& rules) {
  QList<char16_t> found;
  for (const QString& rule : rules.split(QLatin1Char('\n'))) {
    const QString source = sourceSideOf(rule);
    if (source.isEmpty() || source.startsWith(QStringLiteral("::")) || readsOnePlace(source)) continue;
    const qsizetype open = source.indexOf(QLatin1Char('{'));
    const qsizetype close = source.indexOf(QLatin1Char('}'), open + 1);
    const QString read = open >= 0 && close > open ? source.mid(open + 1, close - open - 1) : source;
    for (const QChar c : read) {
      if (isChinese(c.unicode())) found << c.unicode();
    }
  }
  return found;
}

// The pinyin initials of Chinese characters. ICU's transliterator costs ~120 ms to create and
// ~60 µs a call (~8 µs for one character), while a library holds only a few thousand distinct
// characters: it is created once, each character's initial is kept once found, and a run of
// characters is read whole only where its rules choose a reading by the neighbours (重庆 is
// chóng qìng, 重 alone zhòng), those runs kept once read.
class PinyinInitials {
 public:
  static PinyinInitials& instance() {
    static PinyinInitials initials;
    return initials;
  }

  // Puts the initial of each character of a run of Chinese characters in its place.
  void replaceByInitials(QChar* run, qsizetype length) {
    if (length > 1 && readsByContext(run, length)) {
      const QString initials = initialsOfWholeRun(QString(run, length));
      std::copy(initials.cbegin(), initials.cend(), run);
      return;
    }
    for (qsizetype i = 0; i < length; ++i) run[i] = QChar(initialOf(run[i].unicode()));
  }

 private:
  PinyinInitials() {
    UErrorCode status = U_ZERO_ERROR;
    transliterator_.reset(icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8("Han-Latin"),
                                                              UTRANS_FORWARD, status));
    if (U_FAILURE(status)) {
      transliterator_.reset();
      logError(QStringLiteral("创建拼音转换器失败：") + QString::fromLatin1(u_errorName(status)));
      return;
    }
    icu::UnicodeString rules;
    transliterator_->toRules(rules, false);
    for (const char16_t c : contextualCharactersOf(qStringOf(rules))) contextual_[slotOf(c)] = true;
  }

  static size_t slotOf(char16_t c) {
    return c == ideographicZero ? lastHan - firstHan + 1 : c - firstHan;
  }

  bool readsByContext(const QChar* run, qsizetype length) const {
    return std::any_of(run, run + length, [this](QChar c) { return contextual_[slotOf(c.unicode())]; });
  }

  char16_t initialOf(char16_t c) {
    std::atomic<char16_t>& slot = memo_[slotOf(c)];
    const char16_t known = slot.load(std::memory_order_acquire);
    if (known != 0) return known;
    const std::lock_guard lock(mutex_);
    const char16_t found = initialOfSyllable(transliterated(QString(QChar(c))), c);
    slot.store(found, std::memory_order_release);
    return found;
  }

  QString initialsOfWholeRun(const QString& run) {
    {
      const std::lock_guard lock(mutex_);
      if (const auto known = runs_.constFind(run); known != runs_.cend()) return *known;
    }
    QString initials;
    QStringList syllables;
    {
      const std::lock_guard lock(mutex_);
      syllables = transliterated(run).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    if (syllables.size() != run.size()) {
      // Not one syllable a character: the characters are read one by one.
      for (const QChar c : run) initials += QChar(initialOf(c.unicode()));
    } else {
      for (qsizetype i = 0; i < run.size(); ++i) initials += QChar(initialOfSyllable(syllables[i], run[i].unicode()));
    }
    const std::lock_guard lock(mutex_);
    runs_.insert(run, initials);
    return initials;
  }

  // Under the mutex: ICU's transliterator is not to be used by two threads at once.
  QString transliterated(const QString& text) {
    if (!transliterator_) return text;
    icu::UnicodeString unicode(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    transliterator_->transliterate(unicode);
    return qStringOf(unicode);
  }

  std::array<std::atomic<char16_t>, lastHan - firstHan + 2> memo_{};
  std::array<bool, lastHan - firstHan + 2> contextual_{};
  std::mutex mutex_;
  std::unique_ptr<icu::Transliterator> transliterator_;
  QHash<QString, QString> runs_;
};

bool isAsciiDigit(QChar c) {
  return c >= '0' && c <= '9';
}

}  // namespace

QString padDigitRun(const QString& digits) {
  return digits.size() >= 10 ? digits : digits.rightJustified(10, '0');
}

QString padDigitRuns(const QString& text) {
  QString result;
  result.reserve(text.size() + 10);
  qsizetype i = 0;
  while (i < text.size()) {
    if (!isAsciiDigit(text[i])) {
      result += text[i++];
      continue;
    }
    const qsizetype start = i;
    while (i < text.size() && isAsciiDigit(text[i])) ++i;
    result += padDigitRun(text.mid(start, i - start));
  }
  return result;
}

QString shortPinyin(const QString& text) {
  QString result = text;
  const qsizetype size = result.size();
  qsizetype i = 0;
  while (i < size) {
    if (!isChinese(result[i].unicode())) {
      ++i;
      continue;
    }
    const qsizetype start = i;
    while (i < size && isChinese(result[i].unicode())) ++i;
    PinyinInitials::instance().replaceByInitials(result.data() + start, i - start);
  }
  return result;
}

QString sortKeyOf(const QString& text) {
  return shortPinyin(text).toLower();
}

QString titleSortKeyOf(const QString& title) {
  return sortKeyOf(padDigitRuns(title));
}

QString indexTypeOf(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("#");
  const QString first = shortPinyin(name.left(1)).toUpper();
  const QChar letter = first.isEmpty() ? QChar() : first[0];
  return letter >= 'A' && letter <= 'Z' ? QString(letter) : QStringLiteral("#");
}

}  // namespace lirafon
