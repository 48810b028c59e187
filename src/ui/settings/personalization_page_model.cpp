#include "ui/settings/personalization_page_model.h"

#include "core/settings/app_settings.h"
#include "core/settings/personalization_settings.h"
#include "core/settings/settings_savers.h"
#include "servers/music_service.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

PersonalizationSettings& group() {
  return appSettings().personalizationSettings();
}

}  // namespace

PersonalizationPageModel::PersonalizationPageModel(ServerManager& servers, QObject* parent)
    : QObject(parent), servers_(servers) {}

void PersonalizationPageModel::store() {
  savePersonalizationSettings();
  emit changed();
}

HomeSuggestionType PersonalizationPageModel::homeSuggestionType() const {
  return group().homeSuggestionType;
}

bool PersonalizationPageModel::homeSuggestionTypeEnabled() const {
  const std::shared_ptr<MusicService> service = servers_.currentService();
  if (!service || !service->isDirectMode()) {
    return true;
  }
  const MusicServerType kind = servers_.currentServerType();
  return kind != MusicServerType::subsonic && kind != MusicServerType::emby;
}

void PersonalizationPageModel::setHomeSuggestionType(HomeSuggestionType type) {
  group().homeSuggestionType = type;
  store();
}

bool PersonalizationPageModel::showTitleInControlBar() const {
  return group().showTitleInControlBar;
}

void PersonalizationPageModel::setShowTitleInControlBar(bool on) {
  group().showTitleInControlBar = on;
  store();
}

bool PersonalizationPageModel::autoOpenPlayingPage() const {
  return group().autoOpenPlayingPage;
}

void PersonalizationPageModel::setAutoOpenPlayingPage(bool on) {
  group().autoOpenPlayingPage = on;
  store();
}

bool PersonalizationPageModel::doubleClickToPlay() const {
  return group().doubleClickToPlay;
}

void PersonalizationPageModel::setDoubleClickToPlay(bool on) {
  group().doubleClickToPlay = on;
  store();
}

}  // namespace lirafon
