#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

#include "core/safe_file_name.h"

namespace lirafon {

// The file of a download: written as "<target>.part" and given its name only once complete, so a
// failed or cancelled transfer leaves nothing under the name. Neither path is written through a
// symbolic link.
//
// A file of the program's own folders (the audio cache) replaces what is there: a leftover
// "<target>.part" (link or not) is removed and the file made anew, and the end replaces a file or
// a link at the target instead of following it. A file in a folder that other programs share
// (a download folder the user chose) replaces nothing: each candidate name whose file or whose
// ".part" exists, a link included, gives way to the next, and so does a name that another program
// took while the transfer ran.
class PartFile {
 public:
  // The n-th name to try, from 1 on.
  using Candidates = std::function<QString(int n)>;

  static constexpr QLatin1String kSuffix{".part"};
  // The longest name a target may have: its partial file's name must fit too.
  static constexpr qsizetype kMaxTargetNameBytes = kMaxFileNameBytes - kSuffix.size();
  // The candidates tried before the file counts as impossible to place.
  static constexpr int kMaxCandidates = 1000;

  explicit PartFile(QString targetPath);
  explicit PartFile(Candidates candidates);
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  // Removes the partial file unless it was committed.
  ~PartFile();

  bool open();
  bool write(const QByteArray& bytes);
  // Writes out and closes the partial file, which keeps its ".part" name.
  bool finish();
  // Finishes, then gives the file its name.
  bool commit();

  // The name the file takes: its target, or once open the first free candidate, and after the
  // commit the one it took.
  const QString& path() const { return targetPath_; }
  // Whether a file, or a download into it, is there already (links count, also dangling ones).
  static bool isNameTaken(const QString& path);
  QString partPath() const { return part_.fileName(); }
  QString writeFailureText() const { return QStringLiteral("Cannot write the file ") + targetPath_; }

 private:
  bool openFirstFree();
  bool moveToFreeName();

  Candidates candidates_;
  int candidate_ = 1;
  QString targetPath_;
  QFile part_;
  bool created_ = false;
  bool committed_ = false;
};

}  // namespace lirafon
