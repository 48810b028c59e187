#pragma once

#include "ui/common/page_host.h"

namespace lirafon {

class LatestVersionNotifier;
class Navigator;
class SidePanelNotifier;

// The main window's page host: the pages' back buttons and shared toolbar actions go to the
// shell's navigator, the Update action to the update panel of the latest version known, and
// Reconnect to a forced connection check with its scan-status refresh. Tells the toolbars when
// the latest version changes.
class ShellPageHost : public PageHost {
  Q_OBJECT

 public:
  ShellPageHost(Navigator& navigator, LatestVersionNotifier& latestVersion, SidePanelNotifier& panel,
                QObject* parent = nullptr);

  bool canPop(const QWidget* page) const override;
  void pop(QWidget* page) override;
  void push(const QString& location, const QVariantMap& query = {}) override;
  std::optional<QString> locationOf(const QWidget* page) const override;
  std::optional<int> latestBuild() const override;
  QString localBuildNumber() const override;
  void openUpdatePanel() override;
  void reconnect() override;

 private:
  // The page is the navigator's current page or lies inside it.
  bool isCurrent(const QWidget* page) const;

  Navigator& navigator_;
  LatestVersionNotifier& latestVersion_;
  SidePanelNotifier& panel_;
};

}  // namespace lirafon
