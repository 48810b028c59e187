#pragma once

#include <QWidget>

#include <functional>

#include "core/enums.h"

class QAbstractButton;

namespace lirafon {

// The login page's first page: one row per server kind; a row hands its kind to the callback.
class ServerTypeList : public QWidget {
  Q_OBJECT

 public:
  explicit ServerTypeList(std::function<void(MusicServerType)> onChosen, QWidget* parent = nullptr);

  // The row of the kind (for tests).
  QAbstractButton* rowOf(MusicServerType kind) const;
};

}  // namespace lirafon
