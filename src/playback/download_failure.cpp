#include "playback/download_failure.h"

namespace lirafon {

DownloadFailure DownloadFailure::ofError(const QString& text) {
  return DownloadFailure{{QStringLiteral("下载出错：") + text, QStringLiteral("The download failed: ") + text}};
}

}  // namespace lirafon
