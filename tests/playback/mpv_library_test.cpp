/*
 * Checks how libmpv is looked for before it is loaded: which folders the loader would search,
 * which file there fits this process, and whether the installed library is found. The first two
 * tests work on files made in a temporary folder; the last asks the real system.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "playback/mpv_library.h"

namespace lirafon {
namespace {

// Creates missing parent folders. A failed ASSERT leaves only this helper; the calling test is
// marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// The start of an ELF file of the class (1: 32 bits, 2: 64 bits).
QByteArray elfOfClass(char elfClass) {
  // The literal is split because E is a hex digit and would otherwise join the \x7f escape. The
  // class is the fifth byte.
  return QByteArray("\x7f" "ELF") + elfClass + QByteArray(60, '\0');
}

const char kOwnClass = sizeof(void*) == 8 ? 2 : 1;
const char kOtherClass = sizeof(void*) == 8 ? 1 : 2;

TEST(MpvLibraryTest, TheLoaderFoldersComeInItsOrder) {
  QTemporaryDir dir;
  const QString conf = dir.filePath("ld.so.conf");
  writeFile(conf, "# the loader's file\ninclude conf.d/*.conf\n/opt/after-include  # trailing comment\n\nhwcap 0 nosegneg\n");
  writeFile(dir.filePath("conf.d/b.conf"), "/opt/b\n");
  // Includes the file that includes it: the reading has to end, with each folder listed once.
  writeFile(dir.filePath("conf.d/a.conf"), "/opt/a\ninclude " + dir.filePath("ld.so.conf").toUtf8() + "\n");
  writeFile(dir.filePath("conf.d/ignored.txt"), "/opt/not-a-conf\n");

  const QStringList folders = loaderSearchFolders("/env/one::/env/two", conf);
  EXPECT_EQ(folders, (QStringList{"/env/one", "/env/two", "/opt/a", "/opt/b", "/opt/after-include", "/lib", "/usr/lib",
                                  "/lib64", "/usr/lib64"}))
      << folders.join(' ').toStdString();
  EXPECT_EQ(loaderSearchFolders({}, dir.filePath("missing.conf")), (QStringList{"/lib", "/usr/lib", "/lib64", "/usr/lib64"}));
}

TEST(MpvLibraryTest, OnlyALibraryOfThisProcessWordSizeIsFound) {
  QTemporaryDir dir;
  writeFile(dir.filePath("other-class/libx.so.2"), elfOfClass(kOtherClass));
  writeFile(dir.filePath("not-elf/libx.so.2"), "INPUT(libx.so.2.0)");
  writeFile(dir.filePath("own/libx.so.2"), elfOfClass(kOwnClass));
  // The unfit files come first, so the search must pass over them instead of stopping at the first
  // matching name.
  const QStringList folders = {dir.filePath("empty"), dir.filePath("other-class"), dir.filePath("not-elf"),
                               dir.filePath("own")};
  EXPECT_EQ(findLoaderLibrary("libx.so.2", folders), dir.filePath("own/libx.so.2"));
  EXPECT_EQ(findLoaderLibrary("libx.so.2", folders.first(3)), std::nullopt);
  EXPECT_EQ(findLoaderLibrary("liby.so.2", folders), std::nullopt);
}

TEST(MpvLibraryTest, TheInstalledLibraryIsFoundWithoutLoadingIt) {
  // The tests of the players play through it, so it is installed wherever they run.
  const auto loaded = [] {
    // RTLD_NOLOAD gives a handle only if the library is already loaded; that handle still counts
    // as a reference, hence the dlclose.
    void* handle = dlopen("libmpv.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr) {
      dlclose(handle);
    }
    return handle != nullptr;
  };
  const bool loadedBefore = loaded();
  EXPECT_TRUE(mpvLibraryInstalled());
  if (!loadedBefore) {
    EXPECT_FALSE(loaded());
  }
}

}  // namespace
}  // namespace lirafon
