#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace lirafon {

class ShellPlayback;

// The status items beside the desktop's clock: playback buttons and the current lyric line,
// reached over the channel "cn.vomertal.lirafon/statusbar". The program sends the three calls;
// the items send "playControl" calls back through `called`.
class StatusBarChannel : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kName = "cn.vomertal.lirafon/statusbar";

  using QObject::QObject;

  // `buttons`: the four button names; `width`: the room of the lyric. Either may be none.
  virtual void showStatusItems(const std::optional<QStringList>& buttons, std::optional<double> width) = 0;
  virtual void hideStatusItems() = 0;
  virtual void updateLyrics(const std::optional<QString>& lyric) = 0;

 signals:
  void called(const QString& method, const QVariantMap& arguments);
};

// A call from the status items: "playControl" with the type "play" or "pause" (both toggle),
// "next", "previous", "love" or "unlove" (both toggle the favourite); an unknown type is
// logged; any other method does nothing.
void statusBarHandler(const QString& method, const QVariantMap& arguments, ShellPlayback& playback);

// Answers the channel's calls for as long as both live.
void registerStatusBarChannel(StatusBarChannel& channel, ShellPlayback& playback);

// At start-up: with the status-bar lyric on, the items are shown with the stored width.
void showStatusItemsAtStartUp(StatusBarChannel& channel);

}  // namespace lirafon
