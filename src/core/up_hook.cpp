/*
 * Keeps the process-wide list of hooks, keyed by address, from their construction to their
 * destruction. The callback enrolled with a hook refers to the hook itself, so the hook must leave
 * the list before it is gone.
 */
#include "core/up_hook.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include "core/logger.h"

namespace lirafon {

namespace up_hook_detail {

namespace {

struct Enrolled {
  const char* name;
  // Asked afresh at each query, since a hook can be installed long after it enrolled.
  std::function<bool()> installed;
};

// Never destroyed: hooks of static lifetime leave it while the process ends.
QHash<const void*, Enrolled>& enrolled() {
  static auto* hooks = new QHash<const void*, Enrolled>;
  return *hooks;
}

QSet<QString>& reported() {
  static auto* names = new QSet<QString>;
  return *names;
}

}  // namespace

void enrol(const void* hook, const char* name, std::function<bool()> installed) {
  enrolled().insert(hook, {name, std::move(installed)});
}

void leave(const void* hook) {
  enrolled().remove(hook);
}

void reportMissing(const char* name) {
  const QString text = QString::fromLatin1(name);
  // Names are remembered, not addresses, so a hook and its copies share one log entry.
  if (!reported().contains(text)) {
    reported().insert(text);
    logError(QStringLiteral("未接入的调用：") + text);
  }
}

}  // namespace up_hook_detail

QStringList missingUpHooks() {
  QStringList names;
  for (const up_hook_detail::Enrolled& hook : up_hook_detail::enrolled()) {
    if (!hook.installed()) {
      names << QString::fromLatin1(hook.name);
    }
  }
  std::sort(names.begin(), names.end());
  // Copies of a hook enrol separately under the same name. This drops only neighbouring repeats if
  // sorted first, and sorting also gives a fixed order that the hash does not.
  names.removeDuplicates();
  return names;
}

}  // namespace lirafon
