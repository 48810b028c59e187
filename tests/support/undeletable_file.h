#pragma once

#include <QString>

namespace lirafon::testing {

// Makes an existing file one that this process cannot delete, for as long as the guard lives.
// Root deletes through any folder's mode, so for root the file is made immutable; for any other
// user its folder is made read-only (keep it alone in a folder of its own). `holds` is false where neither can be done (a file system
// without the immutable flag), and the test should then skip.
class UndeletableFile {
 public:
  explicit UndeletableFile(QString path);
  ~UndeletableFile();
  UndeletableFile(const UndeletableFile&) = delete;
  UndeletableFile& operator=(const UndeletableFile&) = delete;

  bool holds() const { return holds_; }

 private:
  bool setImmutable(bool on) const;

  QString path_;
  bool asRoot_ = false;
  bool holds_ = false;
};

}  // namespace lirafon::testing
