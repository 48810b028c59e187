#pragma once

#include "ui/common/page_host.h"

namespace lirafon {

class Navigator;

// The pages' way to the window's page stack: the toolbars' back button, the pushes of the
// pages and the shared toolbar actions go through the shell's navigator.
class ShellPageHost : public PageHost {
  Q_OBJECT

 public:
  explicit ShellPageHost(Navigator& navigator, QObject* parent = nullptr);

  bool canPop(const QWidget* page) const override;
  void pop(QWidget* page) override;
  void push(const QString& location, const QVariantMap& query = {}) override;
  std::optional<QString> locationOf(const QWidget* page) const override;
  std::optional<int> latestBuild() const override { return std::nullopt; }
  QString localBuildNumber() const override { return {}; }
  void openUpdatePanel() override {}
  void reconnect() override;

 private:
  // Whether the page is the navigator's current page or lies inside it.
  bool isCurrent(const QWidget* page) const;

  Navigator& navigator_;
};

}  // namespace lirafon
