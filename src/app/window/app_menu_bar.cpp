#include "app/window/app_menu_bar.h"

#include <QApplication>
#include <QMenuBar>

#include <array>

#include "app/desktop_lyrics/desktop_lyric_link.h"
#include "app/screen_awake_lock.h"
#include "app/window/shell_playback.h"
#include "app/window/volume_step.h"
#include "core/product_links.h"
#include "core/settings/app_settings.h"
#include "core/settings/display_settings.h"
#include "core/settings/player_settings.h"
#include "core/settings/settings_savers.h"
#include "core/text_pair.h"
#include "core/up_hook.h"

namespace lirafon {
namespace {

constexpr double kVolumeStep = 0.1;

UpHook<void(const QUrl&)>& helpLinkOpener() {
  static UpHook<void(const QUrl&)> opener("setHelpLinkOpener");
  return opener;
}

struct PlayModeChoice {
  PlayMode mode;
  QString zh;
  QString en;
};

const std::array<PlayModeChoice, 3>& playModeChoices() {
  static const std::array<PlayModeChoice, 3> choices{{
      {PlayMode::all, QStringLiteral("顺序播放"), QStringLiteral("Sequential Play")},
      {PlayMode::shuffle, QStringLiteral("随机播放"), QStringLiteral("Shuffle Play")},
      {PlayMode::one, QStringLiteral("单曲循环"), QStringLiteral("Single Loop")},
  }};
  return choices;
}

QString keepScreenOnText(bool automatic) {
  return automatic ? tr2(QStringLiteral("自动"), QStringLiteral("Auto")) : tr2(QStringLiteral("关闭"), QStringLiteral("Off"));
}

}  // namespace

QString choiceLabel(const QString& text, bool current) {
  return (current ? QStringLiteral("✓ ") : QStringLiteral("\u3000 ")) + text;
}

void setHelpLinkOpener(std::function<void(const QUrl&)> opener) {
  helpLinkOpener().install(std::move(opener));
}

AppMenuBar::AppMenuBar(QMainWindow& window, ShellPlayback& playback, std::function<void()> openAbout,
                       QObject* parent)
    : QObject(parent), window_(window), playback_(playback) {
  buildApplicationMenu(std::move(openAbout));
  buildPlayControlMenu();
  buildWindowMenu();
  buildHelpMenu();
  refreshChoices();
  connect(&playback, &ShellPlayback::queueChanged, this, &AppMenuBar::refreshChoices);
}

QAction* AppMenuBar::addItem(QMenu& menu, const QString& text, const QKeySequence& shortcut,
                             std::function<void()> action) {
  QAction* item = menu.addAction(text);
  item->setShortcut(shortcut);
  connect(item, &QAction::triggered, this, std::move(action));
  return item;
}

void AppMenuBar::buildApplicationMenu(std::function<void()> openAbout) {
  QMenu* menu = window_.menuBar()->addMenu(QStringLiteral("Lirafon"));
  about_ = addItem(*menu, tr2(QStringLiteral("关于 Lirafon"), QStringLiteral("About Lirafon")), {},
                   std::move(openAbout));
  about_->setMenuRole(QAction::AboutRole);
  menu->addSeparator();
  QAction* quit = addItem(*menu, tr2(QStringLiteral("退出"), QStringLiteral("Quit")), QKeySequence::Quit, [] {
    QApplication::quit();
  });
  quit->setMenuRole(QAction::QuitRole);
}

void AppMenuBar::buildPlayControlMenu() {
  QMenu* menu = window_.menuBar()->addMenu(tr2(QStringLiteral("播放控制"), QStringLiteral("Play Control")));
  playPause_ = addItem(*menu, tr2(QStringLiteral("播放/暂停"), QStringLiteral("Play/Pause")), Qt::Key_Space,
                       [this] { playback_.togglePlayPause(); });
  previous_ = addItem(*menu, tr2(QStringLiteral("上一首"), QStringLiteral("Previous")), Qt::CTRL | Qt::Key_Left,
                      [this] { playback_.previous(); });
  next_ = addItem(*menu, tr2(QStringLiteral("下一首"), QStringLiteral("Next")), Qt::CTRL | Qt::Key_Right,
                  [this] { playback_.next(); });
  volumeUp_ = addItem(*menu, tr2(QStringLiteral("音量加"), QStringLiteral("Volume Up")), Qt::CTRL | Qt::Key_Up,
                      [this] { stepVolume(kVolumeStep, playback_); });
  volumeDown_ = addItem(*menu, tr2(QStringLiteral("音量减"), QStringLiteral("Volume Down")), Qt::CTRL | Qt::Key_Down,
                        [this] { stepVolume(-kVolumeStep, playback_); });
  likeSong_ = addItem(*menu, tr2(QStringLiteral("喜欢歌曲"), QStringLiteral("Like Song")), Qt::CTRL | Qt::Key_L,
                      [this] { playback_.toggleFavouriteOfCurrentSong(); });

  QMenu* playMode = menu->addMenu(tr2(QStringLiteral("播放模式"), QStringLiteral("Play Mode")));
  for (const PlayModeChoice& choice : playModeChoices()) {
    playModes_ << addItem(*playMode, QString(), {}, [this, mode = choice.mode] { playback_.setPlayMode(mode); });
  }
  QMenu* keepScreenOn = menu->addMenu(tr2(QStringLiteral("屏幕常亮"), QStringLiteral("Keep Screen On")));
  keepScreenOnAuto_ = addItem(*keepScreenOn, QString(), {}, [this] { setAutoWakeScreen(true); });
  keepScreenOnOff_ = addItem(*keepScreenOn, QString(), {}, [this] {
    setAutoWakeScreen(false);
    disableKeepScreenOn();
  });
  menu->addSeparator();
  desktopLyrics_ = addItem(*menu, tr2(QStringLiteral("桌面歌词"), QStringLiteral("Desktop Lyrics")), {}, [this] {
    toggleDesktopLyric();
    refreshChoices();
  });
  desktopLyrics_->setCheckable(true);
  connect(menu, &QMenu::aboutToShow, this, &AppMenuBar::refreshChoices);
}

void AppMenuBar::buildWindowMenu() {
  QMenu* menu = window_.menuBar()->addMenu(tr2(QStringLiteral("窗口"), QStringLiteral("Window")));
  addItem(*menu, tr2(QStringLiteral("最小化"), QStringLiteral("Minimize")), Qt::CTRL | Qt::Key_M,
          [this] { window_.showMinimized(); });
  addItem(*menu, tr2(QStringLiteral("缩放"), QStringLiteral("Zoom")), {}, [this] {
    window_.isMaximized() ? window_.showNormal() : window_.showMaximized();
  });
  menu->addSeparator();
  addItem(*menu, tr2(QStringLiteral("切换全屏"), QStringLiteral("Toggle Full Screen")), QKeySequence::FullScreen,
          [this] { window_.isFullScreen() ? window_.showNormal() : window_.showFullScreen(); });
}

void AppMenuBar::buildHelpMenu() {
  QMenu* menu = window_.menuBar()->addMenu(tr2(QStringLiteral("帮助"), QStringLiteral("Help")));
  addItem(*menu, tr2(QStringLiteral("常见问题"), QStringLiteral("FAQ")), {}, [] { helpLinkOpener()(kFaqUrl); });
  addItem(*menu, tr2(QStringLiteral("官网"), QStringLiteral("Official Website")), {},
          [] { helpLinkOpener()(kWebsiteUrl); });
  addItem(*menu, tr2(QStringLiteral("反馈与建议"), QStringLiteral("Feedback and Suggestions")), {},
          [] { helpLinkOpener()(kFeedbackUrl); });
}

void AppMenuBar::setAutoWakeScreen(bool on) {
  appSettings().displaySettings().autoWakeScreen = on;
  saveDisplaySettings();
  refreshChoices();
}

void AppMenuBar::refreshChoices() {
  const PlayMode current = playback_.playMode();
  for (qsizetype i = 0; i < playModes_.size(); ++i) {
    const PlayModeChoice& choice = playModeChoices()[i];
    playModes_[i]->setText(choiceLabel(tr2(choice.zh, choice.en), choice.mode == current));
  }
  const bool automatic = appSettings().displaySettings().autoWakeScreen;
  keepScreenOnAuto_->setText(choiceLabel(keepScreenOnText(true), automatic));
  keepScreenOnOff_->setText(choiceLabel(keepScreenOnText(false), !automatic));
  desktopLyrics_->setChecked(appSettings().playerSettings().enableDesktopLyric);
}

}  // namespace lirafon
