#include "ui/sidebar/dialog_playlist_file_ui.h"

#include <QFile>
#include <QFileDialog>

#include "core/logger.h"
#include "core/text_pair.h"
#include "ui/common/toasts.h"

namespace lirafon {

namespace {

// "Playlists (*.m3u *.m3u8)".
QString filterOf(const TextPair& title, const QStringList& extensions) {
  QStringList patterns;
  for (const QString& extension : extensions) {
    patterns << QStringLiteral("*.") + extension;
  }
  return textOf(title) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

}  // namespace

QCoro::Task<std::optional<QByteArray>> DialogPlaylistFileUi::pickFileToOpen(TextPair title, QStringList extensions) {
  const QString path = QFileDialog::getOpenFileName(nullptr, textOf(title), QString(), filterOf(title, extensions));
  if (path.isEmpty()) {
    co_return std::nullopt;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    logError(QStringLiteral("读取文件失败: ") + path + QStringLiteral(" ") + file.errorString());
    co_return std::nullopt;
  }
  co_return file.readAll();
}

QCoro::Task<std::optional<QString>> DialogPlaylistFileUi::pickFileToSave(TextPair title, QString fileName,
                                                                         QStringList extensions) {
  const QString path = QFileDialog::getSaveFileName(nullptr, textOf(title), fileName, filterOf(title, extensions));
  co_return path.isEmpty() ? std::nullopt : std::optional(path);
}

void DialogPlaylistFileUi::showInfoToast(const TextPair& text) {
  lirafon::showInfoToast(textOf(text));
}

void DialogPlaylistFileUi::showSuccessToast(const TextPair& text) {
  lirafon::showSuccessToast(textOf(text));
}

void DialogPlaylistFileUi::showErrorToast(const TextPair& text) {
  lirafon::showErrorToast(textOf(text));
}

void DialogPlaylistFileUi::showLoadingToast() {
  lirafon::showLoadingToast();
}

void DialogPlaylistFileUi::hideLoadingToast() {
  lirafon::hideLoadingToast();
}

}  // namespace lirafon
