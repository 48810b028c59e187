#pragma once

#include <QString>
#include <QVariant>

#include <optional>

#include "core/enums.h"

namespace lirafon {

// What a kind's interceptor recognised in a failed exchange, with a code of the program's own
// ("CU_..." client side, "SU_..." server side).
struct MSErrorInfo {
  MSExceptionType type = MSExceptionType::unknown;
  QString code;
  QVariant data;

  explicit MSErrorInfo(MSExceptionType type, std::optional<QString> code = std::nullopt,
                       QVariant data = {});

  // "MSErrorInfo{type: MSExceptionType.notFound, code: SU_0004}"; `data` is left out.
  QString toString() const;
};

QString defaultCodeOf(MSExceptionType type);
// The English text that the sign-in screens show for the kind.
QString displayTextOf(MSExceptionType type);

}  // namespace lirafon
