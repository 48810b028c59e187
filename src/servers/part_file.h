#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace lirafon {

// The file of a download: written as "<target>.part" and moved onto the target only once
// complete, so a failed or cancelled transfer leaves the target as it was. Neither path is
// written through a symbolic link: a leftover "<target>.part" (link or not) is removed and the
// file made anew, and the move replaces a link at the target instead of following it.
class PartFile {
 public:
  explicit PartFile(QString targetPath);
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  // Removes the partial file unless it was committed.
  ~PartFile();

  bool open();
  bool write(const QByteArray& bytes);
  // Closes the partial file and moves it onto the target.
  bool commit();

  QString writeFailureText() const { return QStringLiteral("Cannot write the file ") + targetPath_; }

 private:
  QString targetPath_;
  QFile part_;
  bool committed_ = false;
};

}  // namespace lirafon
