#pragma once

#include <QString>

#include "library/playlist_file_actions.h"

namespace lirafon {

// Where the m3u file dialogs start: the music folder when it exists, else the home folder (the
// process's working folder is no place of the user's).
QString playlistFileFolder(const QString& musicFolder, const QString& homeFolder);
// The same for the user's own folders.
QString playlistFileFolder();
// The path the save dialog suggests: the file name (made from a playlist name, which comes from
// the server) in the folder, its path separators replaced, so that a name such as "../x" cannot
// point the dialog into another folder.
QString suggestedPlaylistFile(const QString& folder, QString fileName);

// The m3u actions' file choosers as the desktop's file dialogs over the main window, and their
// feedback as toasts.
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
