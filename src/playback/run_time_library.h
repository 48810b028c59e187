#pragma once

#include <QLibrary>
#include <QString>

#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

namespace lirafon {

// A library the program loads only when it is first needed, never unloaded. Its functions are
// read into a struct of pointers (`resolve`); a missing library or function throws
// std::runtime_error naming it.
class RunTimeLibrary {
 public:
  // `name` as the loader knows it ("mpv"), of soname version `version`.
  RunTimeLibrary(const QString& name, int version) : library_(name, version), shownName_("lib" + name.toStdString()) {
    library_.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library_.load()) {
      throw std::runtime_error(shownName_ + " could not be loaded: " + library_.errorString().toStdString());
    }
  }

  template <typename Function>
  void resolve(const char* name, Function& function) {
    function = reinterpret_cast<Function>(library_.resolve(name));
    if (!function) {
      throw std::runtime_error(shownName_ + " has no function " + name);
    }
  }

 private:
  QLibrary library_;
  std::string shownName_;
};

// What `load` gives, made once on the first call from any thread and kept for the process; a
// call after one that threw tries again.
template <typename Functions>
const Functions& loadedOnce(Functions (*load)()) {
  static std::mutex mutex;
  static std::optional<Functions> loaded;
  const std::lock_guard lock(mutex);
  if (!loaded) {
    loaded = load();
  }
  return *loaded;
}

}  // namespace lirafon
