#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

#include "app/window_away_watch.h"

namespace lirafon {
namespace {

// A desktop activates the program on every focus change; only a return to the main window
// after it was minimised or hidden is told, and each such return once: by the activation that
// follows it, or at once when the program is the active one already.
TEST(WindowAwayWatchTest, OnlyAReturnFromMinimisedOrHiddenIsToldAndOnce) {
  QWidget window;
  window.resize(300, 200);
  window.show();
  int toldAtOnce = 0;
  WindowAwayWatch watch(window, [&toldAtOnce] { ++toldAtOnce; });
  QCoreApplication::processEvents();
  EXPECT_FALSE(watch.takeAway()) << "shown, never away";

  struct Case {
    const char* name;
    std::function<void()> leave;
    std::function<void()> comeBack;
  };
  const QList<Case> cases{
      {"minimised", [&window] { window.showMinimized(); }, [&window] { window.showNormal(); }},
      {"hidden", [&window] { window.hide(); }, [&window] { window.show(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    toldAtOnce = 0;
    c.leave();
    QCoreApplication::processEvents();
    c.comeBack();
    QCoreApplication::processEvents();
    EXPECT_EQ(toldAtOnce + (watch.takeAway() ? 1 : 0), 1);
    EXPECT_FALSE(watch.takeAway()) << "told once";
  }
}

}  // namespace
}  // namespace lirafon
