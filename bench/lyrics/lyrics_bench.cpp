// Reading a lyric runs on every song change, on the UI thread: a 200-line bilingual lyric should
// parse and split in well under 200 µs.

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include "lyric_text/lrc_parser.h"
#include "lyric_text/lrc_time_tag.h"
#include "lyric_text/lyric_translation_split.h"

namespace {

// `lineCount` lines after the metadata: each time has the lyric line and its translation, with
// the two-digit fractions most lyric sites write.
QString bilingualLrc(int lineCount) {
  QStringList lines{"[ti:Benchmark Song]", "[ar:Some Singer]", "[al:An Album]", "[by:lirafon]"};
  for (int i = 0; i < lineCount / 2; ++i) {
    const qint64 time = 1000 + i * 3370LL;
    const QString tag = QStringLiteral("[%1:%2.%3]")
                            .arg(time / 60000, 2, 10, QLatin1Char('0'))
                            .arg(time % 60000 / 1000, 2, 10, QLatin1Char('0'))
                            .arg(time % 1000 / 10, 2, 10, QLatin1Char('0'));
    lines.append(tag + QStringLiteral("When the night is falling down, line %1").arg(i));
    lines.append(tag + QStringLiteral("当夜幕降临的时候，第 %1 行").arg(i));
  }
  return lines.join(QLatin1Char('\n'));
}

void BM_ParseLrc(benchmark::State& state) {
  const QString lrc = bilingualLrc(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(lirafon::parseLrc(lrc, true));
  }
}

void BM_ParseAndSplitLrc(benchmark::State& state) {
  const QString lrc = bilingualLrc(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(lirafon::splitLyricTranslation(lrc));
  }
}

BENCHMARK(BM_ParseLrc)->Arg(200)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseAndSplitLrc)->Arg(200)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
