#include "lyrics/translate_lyrics.h"

#include <exception>

#include "core/logger.h"
#include "core/text_pair.h"
#include "lyric_text/lrc_parser.h"
#include "lyric_text/timed_lyric_lines.h"
#include "lyrics/translation_error_text.h"

namespace lirafon {

namespace {

// Hides the progress on every way out of the walk.
class ProgressScope {
 public:
  explicit ProgressScope(TranslationProgress progress) : progress_(std::move(progress)) {}
  ~ProgressScope() {
    if (progress_.hide) {
      progress_.hide();
    }
  }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

  void fail(qsizetype failedLines, const QString& reason) const {
    if (failedLines > 0 && progress_.failed) {
      progress_.failed(failedLines, reason);
    }
  }

  void show(qsizetype index, qsizetype count) const {
    const QString text = QString::number(index) + QLatin1Char('/') + QString::number(count);
    if (progress_.show) {
      progress_.show(text, static_cast<double>(index) / static_cast<double>(count));
    } else {
      logDebug(QStringLiteral("歌词翻译进度：") + text);
    }
  }

 private:
  TranslationProgress progress_;
};

}  // namespace

QCoro::Task<QString> translateLyrics(QString text, TargetLanguage target,
                                     std::shared_ptr<LyricTranslator> translator,
                                     std::shared_ptr<TranslationCache> cache,
                                     TranslationProgress progress) {
  const ParsedLyric parsed = parseLrc(text);
  if (parsed.second.isEmpty() || !translator) {
    co_return text;
  }
  if (!cache) {
    cache = std::make_shared<TranslationCache>();
  }
  const ProgressScope scope(std::move(progress));
  TimedLyricLines lines;
  qsizetype index = 0;
  qsizetype failedLines = 0;
  QString firstReason;
  const auto failedWith = [&failedLines, &firstReason](const QString& reason) {
    if (failedLines++ == 0) {
      firstReason = reason;
    }
  };
  for (const auto& [time, texts] : parsed.second) {
    ++index;
    if (lines.addSettled(time, texts)) {
      continue;
    }
    const QString line = texts.first();
    lines.addMain(time, line);
    const auto cached = cache->constFind(line);
    if (cached != cache->constEnd()) {
      lines.setTranslation(time, *cached);
      continue;
    }
    scope.show(index, parsed.second.size());
    try {
      auto task = translator->translate(line, target);
      const TranslatedText answer = co_await task;
      // An empty answer is a translator's failure (Baidu answers "" for every error): kept, it
      // would stand as the line's translation and the line would never be asked again.
      if (answer.text.isEmpty()) {
        failedWith(tr2(QStringLiteral("翻译服务没有返回译文"), QStringLiteral("the translation service gave no translation")));
      } else if (answer.text != line) {
        cache->insert(line, answer.text);
        lines.setTranslation(time, answer.text);
      }
    } catch (const std::exception& error) {
      logError(QStringLiteral("歌词API异常：") + translationErrorText(error));
      failedWith(translationFailureReason(error));
    }
  }
  scope.fail(failedLines, firstReason);
  co_return lines.interleavedText(parsed.first);
}

}  // namespace lirafon
