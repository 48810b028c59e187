#pragma once

#include "ui/common/page_host.h"

namespace lirafon {

// The page toolbars' way into the main window: its navigator for back, push and a page's
// location, the Reconnect of the library sync. It finds the window when asked, so it can be
// installed before the window exists (the window's first page is built with it).
class ShellPageHost : public PageHost {
  Q_OBJECT

 public:
  using PageHost::PageHost;

  bool canPop(const QWidget* page) const override;
  void pop(QWidget* page) override;
  void push(const QString& location, const QVariantMap& query = {}) override;
  std::optional<QString> locationOf(const QWidget* page) const override;
  // The update file is not read: no version is known to be newer.
  std::optional<int> latestBuild() const override { return std::nullopt; }
  QString localBuildNumber() const override;
  void openUpdatePanel() override {}
  void reconnect() override;
};

}  // namespace lirafon
