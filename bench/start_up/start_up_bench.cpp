// Starts the real program offscreen and prints how long after its start the main window was
// shown (from the time line of the window's log entry) and the program's resident memory 10 s
// later, for a fresh profile and for a profile whose library holds 100,000 songs.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <QCoroTask>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>

#include "library/library_database.h"
#include "library/song_store.h"

using namespace lirafon;

namespace {

constexpr int kSongs = 100'000;
constexpr int kCachedSongs = 1'000;
constexpr int kRuns = 3;
constexpr int kIdleSeconds = 10;
// Half of what Strawberry, a player of the same kind, holds idle.
constexpr double kStrawberryIdleMiB = 162.8;
constexpr double kIdleTargetMiB = 81;
const QString kShownLine = QStringLiteral("主窗口已显示");

struct Profile {
  QString name;
  QTemporaryDir home;

  QString data() const { return home.filePath("data"); }
  QString log() const {
    return data() + "/Lirafon/lf_caches/logs/lirafon-" + QDate::currentDate().toString("yyyy-MM-dd") + ".log";
  }
};

QProcessEnvironment environmentOf(const Profile& profile) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", profile.home.path());
  environment.insert("XDG_DATA_HOME", profile.data());
  environment.insert("XDG_CONFIG_HOME", profile.home.filePath("config"));
  environment.insert("XDG_CACHE_HOME", profile.home.filePath("cache"));
  environment.insert("TMPDIR", profile.home.filePath("tmp"));
  environment.insert("XDG_RUNTIME_DIR", profile.home.filePath("run"));
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  return environment;
}

// The library the second profile starts with, written through the song store.
QCoro::Task<void> fillLibrary(const Profile& profile) {
  QDir().mkpath(profile.data() + "/Lirafon");
  QDir().mkpath(profile.home.filePath("cached"));
  auto opening = LibraryDatabase::open(profile.data() + "/Lirafon/lirafon.db", MusicServerType::subsonic);
  setAppDatabase(co_await opening);
  QList<SongEntity> songs;
  for (int i = 0; i < kSongs; ++i) {
    SongEntity song;
    song.id = QStringLiteral("song-%1").arg(i);
    song.title = QStringLiteral("Song %1").arg(i);
    song.album = QStringLiteral("Album %1").arg(i / 10);
    song.albumId = QStringLiteral("al-%1").arg(i / 10);
    song.artists = {QStringLiteral("Artist %1").arg(i / 100)};
    song.artistIds = {QStringLiteral("ar-%1").arg(i / 100)};
    song.duration = 180 + i % 200;
    song.suffix = QStringLiteral("flac");
    song.createTime = QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(i * 60);
    song.path = QStringLiteral("/music/Artist %1/Album %2/%3.flac").arg(i / 100).arg(i / 10).arg(i);
    song.computeSortKeys();
    if (i < kCachedSongs) {
      const QString file = profile.home.filePath(QStringLiteral("cached/%1.flac").arg(i));
      QFile(file).open(QIODevice::WriteOnly);
      LocalSong state;
      state.id = *song.id;
      state.cachedFilePath = file;
      song.localSong = state;
    }
    songs << song;
  }
  auto saving = saveSongs(songs);
  co_await saving;
  setAppDatabase(nullptr);
}

// The time of day of the log entry that holds the text, from its time line.
std::optional<QTime> loggedTimeOf(const QString& log, const QString& text) {
  const qsizetype at = log.indexOf(text);
  if (at < 0) {
    return std::nullopt;
  }
  static const QRegularExpression timeLine(QStringLiteral(R"((\d\d:\d\d:\d\d\.\d\d\d) \(\+)"));
  QRegularExpressionMatch last;
  for (const QRegularExpressionMatch& match : timeLine.globalMatch(log.left(at))) {
    last = match;
  }
  return last.hasMatch() ? std::optional(QTime::fromString(last.captured(1), "HH:mm:ss.zzz")) : std::nullopt;
}

QString textOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

double residentMiB(qint64 pid) {
  const QString status = textOf(QStringLiteral("/proc/%1/status").arg(pid));
  static const QRegularExpression rss(QStringLiteral(R"(VmRSS:\s+(\d+) kB)"));
  const QRegularExpressionMatch match = rss.match(status);
  return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : -1;
}

struct Run {
  double shownMs = -1;
  double residentMiB = -1;
};

Run startOnce(const Profile& profile, bool measureMemory) {
  QFile::remove(profile.log());
  QProcess program;
  program.setProcessEnvironment(environmentOf(profile));
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const QTime started = QTime::currentTime();
  program.start(QStringLiteral(LIRAFON_EXECUTABLE), {});
  Run run;
  for (int waited = 0; waited < 300 && run.shownMs < 0; ++waited) {
    QThread::msleep(100);
    if (const std::optional<QTime> shown = loggedTimeOf(textOf(profile.log()), kShownLine)) {
      run.shownMs = started.msecsTo(*shown);
    }
  }
  if (measureMemory && run.shownMs >= 0) {
    QThread::sleep(kIdleSeconds);
    run.residentMiB = residentMiB(program.processId());
  }
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  program.waitForFinished(10'000);
  return run;
}

void measure(Profile& profile) {
  QDir().mkdir(profile.home.filePath("run"));
  QFile::setPermissions(profile.home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QList<double> shown;
  double resident = -1;
  for (int i = 0; i < kRuns; ++i) {
    const Run run = startOnce(profile, i == kRuns - 1);
    shown << run.shownMs;
    resident = std::max(resident, run.residentMiB);
  }
  std::sort(shown.begin(), shown.end());
  QStringList runs;
  for (const double ms : shown) runs << QString::number(ms, 'f', 0);
  std::printf("%-28s window shown after %5.0f ms (median of %d: %s ms); resident %5.1f MiB %d s later (Strawberry "
              "%.1f MiB, target %.0f MiB)%s\n",
              qPrintable(profile.name), shown.at(shown.size() / 2), kRuns, qPrintable(runs.join(", ")), resident,
              kIdleSeconds, kStrawberryIdleMiB, kIdleTargetMiB, resident <= kIdleTargetMiB ? "" : " (over target)");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("lirafon-bench");
  std::printf("Start-up of %s, offscreen; first start of each profile included\n", LIRAFON_EXECUTABLE);
  Profile fresh{"fresh profile"};
  measure(fresh);
  Profile library{"100,000-song library"};
  QCoro::waitFor(fillLibrary(library));
  measure(library);
  return 0;
}
