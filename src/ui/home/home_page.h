#pragma once

#include <QWidget>

#include "ui/home/home_page_model.h"
#include "ui/home/home_sections_model.h"

namespace lirafon {

class AppNotifiers;
class HomeDataNotifier;
class HomeSectionsView;
class PageToolbar;

// The page of "/" and the window's first page: the home sections under the home toolbar, and
// the home page's own behaviour (HomePageModel), which lives as long as the page.
class HomePage : public QWidget {
  Q_OBJECT

 public:
  HomePage(HomeConnections connections, HomeDataNotifier& data, HomeSectionsModel::Hooks sectionHooks,
           AppNotifiers* notifiers = nullptr, QWidget* parent = nullptr);

  HomePageModel& model() const { return *model_; }
  HomeSectionsView& sections() const { return *sections_; }
  PageToolbar& toolbar() const { return *toolbar_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  HomePageModel* model_;
  PageToolbar* toolbar_;
  HomeSectionsView* sections_;
  std::function<void()> afterFirstFrame_;
};

}  // namespace lirafon
