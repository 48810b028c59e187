#pragma once

#include <functional>

class QWidget;

namespace lirafon {

class HomeDataNotifier;
class PageToolbar;

// The home page's toolbar: the scrolling pages' toolbar titled "Suggestion" with "Refresh",
// which runs `refresh` and is disabled while any home load runs.
PageToolbar* buildHomeToolbar(QWidget* page, HomeDataNotifier& data, std::function<void()> refresh);

}  // namespace lirafon
