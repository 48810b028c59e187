#include "core/private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace lirafon {

namespace {

constexpr mode_t kPrivateMode = S_IRWXU;

QString systemError(const QString& path, const char* what) {
  return path + QStringLiteral(": ") + QString::fromLatin1(what) + QStringLiteral(": ") +
         QString::fromLocal8Bit(std::strerror(errno));
}

// Makes the folder and its missing parents, each 0700 (the XDG base-directory rule for folders a
// program creates); a folder that is there already is left to the owner check.
std::optional<QString> makeMissing(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat status {};
  if (::lstat(name.constData(), &status) == 0) {
    return std::nullopt;
  }
  const QString parent = QFileInfo(path).path();
  if (parent != path) {
    if (auto failure = makeMissing(parent)) {
      return failure;
    }
  }
  if (::mkdir(name.constData(), kPrivateMode) != 0 && errno != EEXIST) {
    return systemError(path, "cannot be created");
  }
  return std::nullopt;
}

}  // namespace

std::optional<QString> preparePrivateFolder(const QString& path, uid_t owner) {
  const QString cleaned = QDir::cleanPath(QDir(path).absolutePath());
  if (auto failure = makeMissing(cleaned)) {
    return failure;
  }
  const QByteArray name = QFile::encodeName(cleaned);
  struct stat link {};
  struct stat folder {};
  if (::lstat(name.constData(), &link) != 0 || ::stat(name.constData(), &folder) != 0) {
    return systemError(cleaned, "cannot be read");
  }
  if (!S_ISDIR(folder.st_mode)) {
    return cleaned + QStringLiteral(": not a folder");
  }
  if (link.st_uid != owner || folder.st_uid != owner) {
    return cleaned + QStringLiteral(": belongs to another user (uid ") + QString::number(folder.st_uid) +
           QStringLiteral(")");
  }
  if ((folder.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(name.constData(), kPrivateMode) != 0) {
    return systemError(cleaned, "cannot be closed to other users");
  }
  return std::nullopt;
}

}  // namespace lirafon
