#include "core/records/sort_key.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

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

// The pinyin initial of each Chinese character. ICU's transliterator costs ~120 ms to create and
// ~100 µs a call, while a library holds only a few thousand distinct characters: it is created
// on first use and each character's initial is kept once found.
class PinyinInitials {
 public:
  static PinyinInitials& instance() {
    static PinyinInitials initials;
    return initials;
  }

  char16_t initialOf(char16_t c) {
    std::atomic<char16_t>& slot = memo_[slotOf(c)];
    const char16_t known = slot.load(std::memory_order_acquire);
    if (known != 0) return known;
    const char16_t found = transliterateInitial(c);
    slot.store(found, std::memory_order_release);
    return found;
  }

 private:
  static size_t slotOf(char16_t c) {
    return c == ideographicZero ? lastHan - firstHan + 1 : c - firstHan;
  }

  char16_t transliterateInitial(char16_t c) {
    const std::lock_guard lock(mutex_);
    if (!transliterator_ && !failed_) create();
    if (!transliterator_) return c;
    icu::UnicodeString text(c);
    transliterator_->transliterate(text);
    const char16_t initial = text.length() > 0 ? baseLetterOf(text.charAt(0)) : 0;
    const bool isLatin = (initial >= 'a' && initial <= 'z') || (initial >= 'A' && initial <= 'Z');
    return isLatin ? initial : c;
  }

  void create() {
    UErrorCode status = U_ZERO_ERROR;
    transliterator_.reset(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8("Han-Latin"), UTRANS_FORWARD, status));
    if (U_FAILURE(status)) {
      transliterator_.reset();
      failed_ = true;
      logError(QStringLiteral("创建拼音转换器失败：") + QString::fromLatin1(u_errorName(status)));
    }
  }

  std::array<std::atomic<char16_t>, lastHan - firstHan + 2> memo_{};
  std::mutex mutex_;
  std::unique_ptr<icu::Transliterator> transliterator_;
  bool failed_ = false;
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
  PinyinInitials* initials = nullptr;
  for (QChar& c : result) {
    if (!isChinese(c.unicode())) continue;
    if (!initials) initials = &PinyinInitials::instance();
    c = QChar(initials->initialOf(c.unicode()));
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
