#include "support/undeletable_file.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lirafon::testing {

namespace {

QByteArray folderOf(const QString& path) {
  return QFile::encodeName(QFileInfo(path).absolutePath());
}

}  // namespace

UndeletableFile::UndeletableFile(QString path) : path_(std::move(path)), asRoot_(::geteuid() == 0) {
  holds_ = asRoot_ ? setImmutable(true) : ::chmod(folderOf(path_).constData(), 0500) == 0;
}

UndeletableFile::~UndeletableFile() {
  if (!holds_) {
    return;
  }
  if (asRoot_) {
    setImmutable(false);
  } else {
    ::chmod(folderOf(path_).constData(), 0700);
  }
}

bool UndeletableFile::setImmutable(bool on) const {
  const int descriptor = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NONBLOCK);
  if (descriptor < 0) {
    return false;
  }
  int flags = 0;
  bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(descriptor);
  return done;
}

}  // namespace lirafon::testing
