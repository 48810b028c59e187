#include "ui/settings/path_replacement.h"

#include "core/text_format.h"
#include "core/text_pair.h"

namespace lirafon {

std::optional<QString> pathReplacementProblem(const QString& rule) {
  if (isNullOrBlank(rule)) {
    return std::nullopt;
  }
  if (!hasReplacementSeparator(rule)) {
    return tr2(QStringLiteral("规则需用逗号分隔要查找的文本和替换内容，例如 /music,/srv/music"),
               QStringLiteral("A rule needs a comma between the text to find and its replacement, "
                              "for example /music,/srv/music"));
  }
  if (parsePathReplacement(rule).from.isEmpty()) {
    return tr2(QStringLiteral("规则中逗号前要查找的文本为空"),
               QStringLiteral("The text to find before the comma is empty"));
  }
  return std::nullopt;
}

QString pathReplacementSummary(const QString& rule) {
  if (isNullOrBlank(rule)) {
    return tr2(QStringLiteral("配置后可在歌曲详情页跳转至对应网页"),
               QStringLiteral("After configuration, you can jump to the corresponding webpage from the song details page."));
  }
  if (const std::optional<QString> problem = pathReplacementProblem(rule)) {
    return *problem;
  }
  const PathReplacement replacement = parsePathReplacement(rule);
  return replacement.from + QStringLiteral(" -> ") + replacement.to;
}

}  // namespace lirafon
