#pragma once

#include <QObject>
#include <QString>

#include "core/enums.h"

namespace lirafon {

class ServerManager;

// The personalization page's four settings of the `personalization` group. Each change is
// made in the live group and saved whole at once; `changed` after each. The group's other
// fields are written back as they are.
class PersonalizationPageModel : public QObject {
  Q_OBJECT

 public:
  // `servers` tells whether the home sections may change: not for a Subsonic or Emby server
  // read directly, whose answers give only one kind of list.
  explicit PersonalizationPageModel(ServerManager& servers, QObject* parent = nullptr);

  HomeSuggestionType homeSuggestionType() const;
  bool homeSuggestionTypeEnabled() const;
  void setHomeSuggestionType(HomeSuggestionType type);
  bool showTitleInControlBar() const;
  void setShowTitleInControlBar(bool on);
  bool autoOpenPlayingPage() const;
  void setAutoOpenPlayingPage(bool on);
  bool doubleClickToPlay() const;
  void setDoubleClickToPlay(bool on);

 signals:
  void changed();

 private:
  void store();

  ServerManager& servers_;
};

}  // namespace lirafon
