#pragma once

#include <QWidget>

#include <optional>

#include "core/enums.h"

class QBoxLayout;
class QLabel;

namespace lirafon {

class ServerKindTile;

// The login page's header: the product, a state mark, and the chosen server kind (or a
// placeholder before one is chosen). A row in a portrait window, a column in a landscape one.
class LoginHeader : public QWidget {
  Q_OBJECT

 public:
  explicit LoginHeader(QWidget* parent = nullptr);

  void showState(std::optional<MusicServerType> kind, LoginState state);
  void setPortrait(bool portrait);
  QString serverName() const;

 private:
  QBoxLayout* layout_;
  QLabel* stateMark_;
  ServerKindTile* serverTile_;
  QLabel* serverName_;
};

}  // namespace lirafon
