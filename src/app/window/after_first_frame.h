#pragma once

#include <QObject>

#include <functional>

namespace lirafon {

class FlagNotifier;
class MainWindow;

// Runs `build` once, for a part of the window that its first frame does not show: right after
// that frame is on the screen, or sooner, the first time `wanted` holds (at once when it holds
// already). The first frame then waits for nothing it does not show.
void buildAfterFirstFrame(MainWindow& window, FlagNotifier& wanted, std::function<void()> build);

// Runs `build` once, the first time `wanted` holds (at once when it holds already), while
// `context` lives: for a part of the window that many sessions never open, whose widgets an idle
// program would otherwise hold for nothing.
void buildWhenFirstWanted(QObject& context, FlagNotifier& wanted, std::function<void()> build);

}  // namespace lirafon
