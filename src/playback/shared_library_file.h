#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lirafon {

// A span of a file, in bytes.
struct FileRange {
  qint64 offset = 0;
  qint64 length = 0;

  bool operator==(const FileRange&) const = default;
};

// What the dynamic loader reads of a shared library when it loads it.
struct SharedLibraryFile {
  // The libraries it needs, by the names it gives them.
  QStringList needed;
  // The folders it names for them, looked in before the loader's own ("$ORIGIN" is its folder).
  QStringList runPaths;
  // Its headers, symbol tables, relocations and data: the parts the loader reads and writes
  // before anything runs. Its code and read-only data are read later, page by page, as they are
  // used.
  QList<FileRange> loaderRanges;
};

// None when the file is no ELF shared library of this process's word size, or is cut short or
// damaged.
std::optional<SharedLibraryFile> readSharedLibraryFile(const QString& path);

}  // namespace lirafon
