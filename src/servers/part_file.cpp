#include "servers/part_file.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace lirafon {

namespace {

// A file, a directory or a link, also one that leads nowhere.
bool isTaken(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

enum class Move { moved, taken, failed };

Move moveWithoutReplacing(const QString& from, const QString& to) {
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
    return Move::moved;
  }
  if (errno == EEXIST) {
    return Move::taken;
  }
  if (errno != EINVAL && errno != ENOSYS) {
    return Move::failed;
  }
  // The file system cannot refuse to replace on a rename; a new link never replaces either.
  if (::link(source.constData(), target.constData()) == 0) {
    ::unlink(source.constData());
    return Move::moved;
  }
  if (errno == EEXIST) {
    return Move::taken;
  }
  if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) {
    return Move::failed;
  }
  // Neither (FAT, some network shares): the name is looked at first, which leaves only the
  // moment between the look and the move to a file that appears meanwhile.
  if (isTaken(to)) {
    return Move::taken;
  }
  return std::rename(source.constData(), target.constData()) == 0 ? Move::moved : Move::failed;
}

}  // namespace

bool PartFile::isNameTaken(const QString& path) {
  return isTaken(path) || isTaken(path + kSuffix);
}

PartFile::PartFile(QString targetPath)
    : targetPath_(std::move(targetPath)), part_(targetPath_ + kSuffix) {}

PartFile::PartFile(Candidates candidates)
    : candidates_(std::move(candidates)), targetPath_(candidates_(1)), part_(targetPath_ + kSuffix) {}

PartFile::~PartFile() {
  // Only a partial file this one made: a ".part" that was there first is another's.
  if (created_ && !committed_) {
    part_.close();
    QFile::remove(part_.fileName());
  }
}

bool PartFile::open() {
  if (candidates_) {
    return openFirstFree();
  }
  // Removing unlinks a link itself; NewOnly then refuses any path that came back meanwhile.
  QFile::remove(part_.fileName());
  created_ = part_.open(QIODevice::WriteOnly | QIODevice::NewOnly);
  return created_;
}

bool PartFile::openFirstFree() {
  for (; candidate_ <= kMaxCandidates; ++candidate_) {
    targetPath_ = candidates_(candidate_);
    if (isNameTaken(targetPath_)) {
      continue;
    }
    part_.setFileName(targetPath_ + kSuffix);
    if (part_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      created_ = true;
      return true;
    }
    // NewOnly refuses a name that exists; anything else (no folder, no right to write) ends here.
    if (!isTaken(part_.fileName())) {
      return false;
    }
  }
  return false;
}

bool PartFile::write(const QByteArray& bytes) {
  return part_.write(bytes) == bytes.size();
}

bool PartFile::finish() {
  if (part_.isOpen()) {
    if (!part_.flush()) {
      return false;
    }
    part_.close();
  }
  return true;
}

bool PartFile::commit() {
  if (!finish()) {
    return false;
  }
  // rename(2) replaces the target, a link included, in one step; QFile::rename refuses to
  // replace an existing file.
  committed_ = candidates_ ? moveToFreeName()
                           : std::rename(QFile::encodeName(part_.fileName()).constData(),
                                         QFile::encodeName(targetPath_).constData()) == 0;
  return committed_;
}

bool PartFile::moveToFreeName() {
  for (; candidate_ <= kMaxCandidates; ++candidate_) {
    targetPath_ = candidates_(candidate_);
    // Another program's ".part" announces the name it is about to take.
    if (targetPath_ + kSuffix != part_.fileName() && isTaken(targetPath_ + kSuffix)) {
      continue;
    }
    switch (moveWithoutReplacing(part_.fileName(), targetPath_)) {
      case Move::moved:
        return true;
      case Move::failed:
        return false;
      case Move::taken:
        break;
    }
  }
  return false;
}

}  // namespace lirafon
