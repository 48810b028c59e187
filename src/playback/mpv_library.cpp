#include "playback/mpv_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <optional>

#include "playback/loader_prefetch.h"
#include "playback/run_time_library.h"
#include "playback/shared_library_file.h"

namespace lirafon {

namespace {

constexpr int kSonameVersion = 2;

// The loader's own folders after those it is told of (glibc's trusted folders).
const QStringList kSystemLibraryFolders = {QStringLiteral("/lib"), QStringLiteral("/usr/lib"),
                                           QStringLiteral("/lib64"), QStringLiteral("/usr/lib64")};

// The folders of one configuration file, one a line, and of the files its include lines name (a
// pattern relative to the file's own folder); a file is read once, however often it is included.
void addConfiguredFolders(const QString& configFile, QStringList& folders, QSet<QString>& read) {
  const QString canonical = QFileInfo(configFile).canonicalFilePath();
  QFile file(configFile);
  if (canonical.isEmpty() || read.contains(canonical) || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    return;
  }
  read.insert(canonical);
  static const QRegularExpression includeLine(QStringLiteral(R"(^include\s+(.+)$)"));
  static const QRegularExpression spaces(QStringLiteral(R"(\s+)"));
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).section(u'#', 0, 0).trimmed();
    const QRegularExpressionMatch include = includeLine.match(line);
    if (include.hasMatch()) {
      for (const QString& pattern : include.captured(1).split(spaces, Qt::SkipEmptyParts)) {
        const QFileInfo named(QDir(QFileInfo(configFile).absolutePath()).filePath(pattern));
        const QDir folder = named.dir();
        for (const QString& entry : folder.entryList({named.fileName()}, QDir::Files, QDir::Name)) {
          addConfiguredFolders(folder.filePath(entry), folders, read);
        }
      }
    } else if (!line.isEmpty() && !line.startsWith(QStringLiteral("hwcap"))) {
      folders << line;
    }
  }
}

// An ELF file of this process's class (32 or 64 bits).
bool isLoadableLibrary(const QString& path) {
  QFile file;
  if (!openRegularFile(file, path)) {
    return false;
  }
  const QByteArray start = file.read(5);
  const char ownClass = sizeof(void*) == 8 ? 2 : 1;
  return start.size() == 5 && start.startsWith("\x7f" "ELF") && start.at(4) == ownClass;
}

MpvLibrary load() {
  RunTimeLibrary library(QStringLiteral("mpv"), kSonameVersion);
  MpvLibrary functions{};
  library.resolve("mpv_create", functions.create);
  library.resolve("mpv_initialize", functions.initialize);
  library.resolve("mpv_terminate_destroy", functions.terminateDestroy);
  library.resolve("mpv_set_option_string", functions.setOptionString);
  library.resolve("mpv_request_log_messages", functions.requestLogMessages);
  library.resolve("mpv_observe_property", functions.observeProperty);
  library.resolve("mpv_unobserve_property", functions.unobserveProperty);
  library.resolve("mpv_hook_add", functions.hookAdd);
  library.resolve("mpv_hook_continue", functions.hookContinue);
  library.resolve("mpv_set_wakeup_callback", functions.setWakeupCallback);
  library.resolve("mpv_wait_event", functions.waitEvent);
  library.resolve("mpv_command", functions.command);
  library.resolve("mpv_set_property", functions.setProperty);
  library.resolve("mpv_set_property_string", functions.setPropertyString);
  library.resolve("mpv_get_property", functions.getProperty);
  return functions;
}

QString mpvFileName() {
  return QStringLiteral("libmpv.so.%1").arg(kSonameVersion);
}

// The loader's folders for this process: its variable, read as the loader reads it.
QStringList processLoaderFolders() {
  return loaderSearchFolders(qEnvironmentVariable("LD_LIBRARY_PATH"), QStringLiteral("/etc/ld.so.conf"));
}

}  // namespace

const MpvLibrary& mpvLibrary() {
  return loadedOnce(load);
}

QStringList loaderSearchFolders(const QString& ldLibraryPath, const QString& configFile) {
  QStringList folders = ldLibraryPath.split(u':', Qt::SkipEmptyParts);
  QSet<QString> read;
  addConfiguredFolders(configFile, folders, read);
  folders << kSystemLibraryFolders;
  return folders;
}

std::optional<QString> findLoaderLibrary(const QString& fileName, const QStringList& folders) {
  for (const QString& folder : folders) {
    const QString path = QDir(folder).filePath(fileName);
    if (isLoadableLibrary(path)) {
      return path;
    }
  }
  return std::nullopt;
}

bool mpvLibraryInstalled() {
  return findLoaderLibrary(mpvFileName(), processLoaderFolders()).has_value();
}

LoaderPrefetch prefetchMpvLibrary() {
  return prefetchLoaderRanges(loaderFilesOf(mpvFileName(), processLoaderFolders()));
}

}  // namespace lirafon
