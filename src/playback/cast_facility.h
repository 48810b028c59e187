#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

#include "playback/output_device.h"

namespace lirafon {

// What the renderer reports of the media cast to it; the player tells only no audio and playing
// apart.
enum class CastState { noAudio, playing, paused };

// The casting facility of the DLNA-side player: discovery of renderers and their control. Every
// call completes normally; a failed one yields no value (the facility reports it itself).
class CastFacility : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual QList<OutputDevice> devices() const = 0;
  virtual CastState castState() const = 0;
  virtual QCoro::Task<void> cast(QString url) = 0;
  virtual QCoro::Task<void> play() = 0;
  virtual QCoro::Task<void> pause() = 0;
  virtual QCoro::Task<void> setPosition(std::chrono::microseconds position) = 0;
  virtual QCoro::Task<std::optional<std::chrono::microseconds>> position() = 0;

 signals:
  void devicesChanged(const QList<lirafon::OutputDevice>& devices);
  void castStateChanged(lirafon::CastState state);
};

// The facility the program has: it discovers no renderer, so its device set stays empty, its
// state stays no audio and every control call does nothing.
class NullCastFacility : public CastFacility {
  Q_OBJECT

 public:
  using CastFacility::CastFacility;

  QList<OutputDevice> devices() const override { return {}; }
  CastState castState() const override { return CastState::noAudio; }
  QCoro::Task<void> cast(QString) override { co_return; }
  QCoro::Task<void> play() override { co_return; }
  QCoro::Task<void> pause() override { co_return; }
  QCoro::Task<void> setPosition(std::chrono::microseconds) override { co_return; }
  QCoro::Task<std::optional<std::chrono::microseconds>> position() override { co_return std::nullopt; }
};

}  // namespace lirafon
