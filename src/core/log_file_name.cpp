#include "core/log_file_name.h"

#include <QDate>
#include <QString>

#include "core/text_format.h"

namespace lirafon {

spdlog::filename_t LogFileName::calc_filename(const spdlog::filename_t& folder, const std::tm& day) {
  const QDate date(day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
  const QString name = QStringLiteral("/lirafon-") +
                       formatDate(QDateTime(date, QTime(0, 0)), QStringLiteral("yyyy-MM-dd")) +
                       QStringLiteral(".log");
  return folder + name.toStdString();
}

}  // namespace lirafon
