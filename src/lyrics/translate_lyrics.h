#pragma once

#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/enums.h"
#include "lyrics/lyric_translator.h"

namespace lirafon {

// Translations by the main line they translate; kept by the caller across walks.
using TranslationCache = QHash<QString, QString>;

// Where a walk reports how far it got and what it could not do: the loading toast once the
// shell shows one, and an error toast.
struct TranslationProgress {
  // Before each request: "i/N" and i ÷ N over every time of the lyric. Not set: logged.
  std::function<void(const QString& text, double progress)> show;
  // Once, when the walk ends.
  std::function<void()> hide;
  // Once, when the walk ends with lines the translator failed on: how many, and the first
  // failure as the user is told of it. May be empty (each failure is logged anyway).
  std::function<void(qsizetype failedLines, const QString& reason)> failed;
};

// The LRC text with a translation under the tag of every line that had none, asked of the
// translator one line after another in the order of the lyric. A line is asked only when the
// cache has no translation for it; an answer other than the line itself or "" goes into the
// cache and the text. A failing line (one that throws or answers "") is left without
// translation and is asked again by the next walk; the walk goes on, and at its end the
// progress hears how many lines failed. A text without timed lines comes back unchanged
// without a request.
QCoro::Task<QString> translateLyrics(QString text, TargetLanguage target,
                                     std::shared_ptr<LyricTranslator> translator,
                                     std::shared_ptr<TranslationCache> cache,
                                     TranslationProgress progress = {});

}  // namespace lirafon
