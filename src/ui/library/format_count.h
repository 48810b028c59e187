#pragma once

#include <QString>

namespace lirafon {

// A count as a short text: below 1000 as it is, in thousands with one decimal and "k" up to
// 999999, above that in millions with one decimal and "m" (1500 → "1.5k", 1234567 → "1.2m").
QString formatCount(qint64 count);

}  // namespace lirafon
