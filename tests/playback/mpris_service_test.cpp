#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <limits>

#include <gtest/gtest.h>

#include "playback/mpris_service.h"
#include "playerctl.h"
#include "signal_record.h"

namespace lirafon {
namespace {

using namespace std::chrono_literals;

// Tests run in parallel on one bus: each process has its own player name.
QString playerName() {
  return QStringLiteral("lirafontest%1").arg(QCoreApplication::applicationPid());
}

QString playerctl(const QStringList& arguments) {
  return testing::playerctl(playerName(), arguments);
}

// A second connection to the bus, as another program on the desktop has.
QDBusConnection otherClient(const QString& name) {
  return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

// Records the PropertiesChanged signals the service of this process sends, from a second
// connection. Other test processes publish on the same path of the same bus: only this
// process's connection counts as the sender.
class PropertiesObserver : public QObject {
  Q_OBJECT

 public:
  PropertiesObserver() : bus_(otherClient(QStringLiteral("observer"))) {
    bus_.connect(QDBusConnection::sessionBus().baseService(), MprisService::kObjectPath,
                 QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
                 SLOT(record(QString, QVariantMap, QStringList)));
  }
  ~PropertiesObserver() override { QDBusConnection::disconnectFromBus(QStringLiteral("observer")); }

  QList<QVariantMap> changes;

 signals:
  void changed();

 private slots:
  void record(const QString&, const QVariantMap& properties, const QStringList&) {
    changes.append(properties);
    emit changed();
  }

 private:
  QDBusConnection bus_;
};

class MprisServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
      GTEST_SKIP() << "needs the private session bus of scripts/test.sh";
    }
    MediaSessionCommands commands;
    commands.play = [this] { calls_.append(QStringLiteral("play")); };
    commands.pause = [this] { calls_.append(QStringLiteral("pause")); };
    commands.next = [this] { calls_.append(QStringLiteral("next")); };
    commands.previous = [this] { calls_.append(QStringLiteral("previous")); };
    commands.seekTo = [this](std::chrono::microseconds at) { calls_.append(QStringLiteral("seek %1").arg(at.count())); };
    commands.setSpeed = [this](double rate) { calls_.append(QStringLiteral("speed %1").arg(rate)); };
    service_ = std::make_unique<MprisService>(commands, QDBusConnection::sessionBus(), serviceName());
    ASSERT_TRUE(service_->isRegistered());
  }

  void publishSong(bool playing) {
    service_->publishItem(MediaItem{QStringLiteral("s/1"), QStringLiteral("Title"), QStringLiteral("Album"),
                                    QStringLiteral("A/B"), 200s, std::nullopt, false});
    MediaSessionState state;
    state.playing = playing;
    state.position = 30s;
    state.hasControls = true;
    state.canGoNext = true;
    state.canGoPrevious = true;
    service_->publish(state);
  }

  // A method of the player interface called from another connection, as a desktop's client
  // calls it; the loop runs meanwhile so the service can answer.
  QDBusMessage callPlayer(const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), MprisService::kObjectPath,
                                                       QStringLiteral("org.mpris.MediaPlayer2.Player"), method);
    call.setArguments(arguments);
    return otherClient(QStringLiteral("caller")).call(call, QDBus::BlockWithGui, 5000);
  }
  QDBusMessage setRate(double rate) {
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName(), MprisService::kObjectPath,
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Set"));
    call << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("Rate")
         << QVariant::fromValue(QDBusVariant(rate));
    return otherClient(QStringLiteral("caller")).call(call, QDBus::BlockWithGui, 5000);
  }
  static QString serviceName() { return QStringLiteral("org.mpris.MediaPlayer2.") + playerName(); }

  QStringList calls_;
  std::unique_ptr<MprisService> service_;
};

TEST_F(MprisServiceTest, MetadataAndStatusFollowThePublishedSong) {
  EXPECT_EQ(playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"));
  publishSong(true);
  EXPECT_EQ(playerctl({QStringLiteral("status")}), QStringLiteral("Playing"));
  EXPECT_EQ(playerctl({QStringLiteral("metadata"), QStringLiteral("--format"),
                       QStringLiteral("{{title}}|{{album}}|{{artist}}|{{mpris:length}}")}),
            QStringLiteral("Title|Album|A, B|200000000"));
  EXPECT_EQ(playerctl({QStringLiteral("loop")}), QStringLiteral("Playlist"));

  MediaSessionState paused = service_->state();
  paused.playing = false;
  paused.repeatMode = repeatModeOf(PlayMode::shuffle);
  paused.shuffle = shuffleOf(PlayMode::shuffle);
  service_->publish(paused);
  EXPECT_EQ(playerctl({QStringLiteral("status")}), QStringLiteral("Paused"));
  EXPECT_EQ(playerctl({QStringLiteral("loop")}), QStringLiteral("None"));
  EXPECT_EQ(playerctl({QStringLiteral("shuffle")}), QStringLiteral("On"));
}

TEST_F(MprisServiceTest, CommandsFromTheBusReachThePlayer) {
  publishSong(false);
  playerctl({QStringLiteral("play")});
  playerctl({QStringLiteral("pause")});
  playerctl({QStringLiteral("next")});
  playerctl({QStringLiteral("previous")});
  playerctl({QStringLiteral("position"), QStringLiteral("5")});
  playerctl({QStringLiteral("position"), QStringLiteral("10+")});
  playerctl({QStringLiteral("play-pause")});
  EXPECT_EQ(calls_, (QStringList{"play", "pause", "next", "previous", "seek 5000000", "seek 40000000", "play"}));
}

TEST_F(MprisServiceTest, SeeksAndRatesAtTheExtremesStayInsideTheTrack) {
  // The song is 200 s long and at 30 s.
  publishSong(true);
  const QDBusObjectPath track(service_->trackId());
  struct Case {
    QString method;
    QVariantList arguments;
    QString call;  // what reaches the player; empty: nothing
  };
  const qlonglong most = std::numeric_limits<qlonglong>::max();
  const qlonglong least = std::numeric_limits<qlonglong>::min();
  const QList<Case> cases = {
      {QStringLiteral("Seek"), {most}, QStringLiteral("next")},
      {QStringLiteral("Seek"), {least}, QStringLiteral("seek 0")},
      {QStringLiteral("Seek"), {qlonglong(-40'000'000)}, QStringLiteral("seek 0")},
      {QStringLiteral("Seek"), {qlonglong(171'000'000)}, QStringLiteral("next")},
      {QStringLiteral("Seek"), {qlonglong(170'000'000)}, QStringLiteral("seek 200000000")},
      {QStringLiteral("SetPosition"), {QVariant::fromValue(track), most}, QString()},
      {QStringLiteral("SetPosition"), {QVariant::fromValue(track), qlonglong(200'000'001)}, QString()},
      {QStringLiteral("SetPosition"), {QVariant::fromValue(track), qlonglong(-1)}, QString()},
      {QStringLiteral("SetPosition"), {QVariant::fromValue(track), least}, QString()},
      {QStringLiteral("SetPosition"), {QVariant::fromValue(track), qlonglong(200'000'000)},
       QStringLiteral("seek 200000000")},
  };
  for (const Case& c : cases) {
    calls_.clear();
    const QDBusMessage answer = callPlayer(c.method, c.arguments);
    EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    EXPECT_EQ(calls_, c.call.isEmpty() ? QStringList() : QStringList{c.call})
        << c.method.toStdString() << " " << c.arguments.last().toLongLong();
  }

  calls_.clear();
  // The speeds the speed dialog can set, no others.
  for (const double refused : {0.05, 2.5, 4.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()}) {
    setRate(refused);
  }
  EXPECT_TRUE(calls_.isEmpty()) << calls_.join(u',').toStdString();
  setRate(0.1);
  setRate(2.0);
  EXPECT_EQ(calls_, (QStringList{"speed 0.1", "speed 2"}));
}

// MPRIS asks a player that is set to rate 0.0 to act as if Pause was called.
TEST_F(MprisServiceTest, ARateOfZeroPausesAndLeavesTheSpeed) {
  publishSong(true);
  EXPECT_EQ(setRate(0.0).type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(calls_, QStringList{"pause"});
}

TEST_F(MprisServiceTest, ChangesAreAnnouncedWithPropertiesChanged) {
  PropertiesObserver observer;
  testing::SignalRecord changed(&observer, &PropertiesObserver::changed);
  publishSong(true);
  ASSERT_TRUE(changed.reach(2));
  EXPECT_TRUE(observer.changes[0].contains(QStringLiteral("Metadata")));
  EXPECT_EQ(observer.changes[1].value(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
  // The same state again announces nothing.
  service_->publish(service_->state());
  EXPECT_FALSE(changed.wait(300));
}

}  // namespace
}  // namespace lirafon

#include "mpris_service_test.moc"
