#pragma once

#include "library/playlist_file_actions.h"

namespace lirafon {

// The m3u actions' file choosers as the desktop's file dialogs, and their feedback as toasts.
class DialogPlaylistFileUi : public PlaylistFileUi {
 public:
  QCoro::Task<std::optional<QByteArray>> pickFileToOpen(TextPair title, QStringList extensions) override;
  QCoro::Task<std::optional<QString>> pickFileToSave(TextPair title, QString fileName, QStringList extensions) override;
  void showInfoToast(const TextPair& text) override;
  void showSuccessToast(const TextPair& text) override;
  void showErrorToast(const TextPair& text) override;
  void showLoadingToast() override;
  void hideLoadingToast() override;
};

}  // namespace lirafon
