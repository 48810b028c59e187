#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace lirafon {

// The answer of the Baidu general translation API.
struct BaiduTranslateResponse {
  struct Entry {
    QString src;
    QString dst;
  };

  QList<Entry> transResult;
  QString from;
  QString to;

  // Throws RecordReadError for a body that is not such an answer, naming the service's error
  // code and message when it sent its error object instead.
  static BaiduTranslateResponse fromBody(const QByteArray& body);
};

}  // namespace lirafon
