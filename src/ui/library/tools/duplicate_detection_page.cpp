#include "ui/library/tools/duplicate_detection_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/text_pair.h"
#include "ui/common/cover_view.h"
#include "ui/common/elided_label.h"
#include "ui/common/list_footer.h"
#include "ui/common/no_data_view.h"
#include "ui/common/page_scaffold.h"
#include "ui/common/tap_area.h"
#include "ui/common/view_colors.h"
#include "ui/library/browse_navigation.h"
#include "ui/library/tools/tool_page_parts.h"

namespace lirafon {

namespace {

constexpr qsizetype kLargestBadgeCount = 9;
constexpr int kCoverSize = 40;
constexpr int kBadgeSize = 20;
constexpr int kRowHeight = 60;

// The round badge with a group's number of songs.
class CountBadge : public QWidget {
 public:
  explicit CountBadge(QString text) : text_(std::move(text)) { setFixedSize(kBadgeSize, kBadgeSize); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDarkAppearance(this) ? QColor(255, 255, 255, 61) : QColor(0, 0, 0, 66));
    painter.drawEllipse(QRectF(rect()));
    QFont small = font();
    small.setPixelSize(text_.size() > 1 ? 9 : 12);
    painter.setFont(small);
    painter.setPen(textColor(this));
    painter.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  QString text_;
};

}  // namespace

QString badgeTextOf(const DuplicateGroup& group) {
  return group.songs.size() > kLargestBadgeCount ? QString::number(kLargestBadgeCount) + QLatin1Char('+')
                                                 : QString::number(group.songs.size());
}

QString songIdsQueryOf(const DuplicateGroup& group) {
  QStringList ids;
  ids.reserve(group.songs.size());
  for (const SongEntity& song : group.songs) {
    ids << song.id.value_or(QString());
  }
  return ids.join(QLatin1Char(','));
}

DuplicateDetectionPage::DuplicateDetectionPage(const ArtistEntity& artist, DuplicateDetectionPageState::Grouping grouping,
                                               QWidget* parent)
    : QWidget(parent),
      state_(std::make_unique<DuplicateDetectionPageState>(artist.id, std::move(grouping))),
      stack_(new QStackedWidget()),
      list_(new QWidget()),
      rows_(new QVBoxLayout(list_)) {
  rows_->setContentsMargins(16, 8, 16, 0);
  rows_->setSpacing(0);
  stack_->addWidget(new NoDataView());
  stack_->addWidget(buildScrollingColumn(list_));
  auto* scaffold = new DesktopPageScaffold(tr2(QStringLiteral("重复歌曲检测"), QStringLiteral("Duplicate Song Detection")),
                                           {}, stack_);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addWidget(scaffold);
  connect(state_.get(), &DuplicatePageState::changed, this, &DuplicateDetectionPage::rebuild);
  rebuild();
  state_->setUp();
}

DuplicateDetectionPage::~DuplicateDetectionPage() {
  state_->close();
}

void DuplicateDetectionPage::openGroup(int position) {
  const QList<DuplicateGroup>& groups = state_->groups();
  if (position < 0 || position >= groups.size()) {
    return;
  }
  state_->openedPositions.insert(position);
  if (QLabel* title = titles_.value(position)) {
    markOpened(title);
  }
  pushPage(QStringLiteral("/duplicate_detail"), {{QStringLiteral("songIds"), songIdsQueryOf(groups.at(position))}});
}

bool DuplicateDetectionPage::showsEmptyView() const {
  return stack_->currentIndex() == 0;
}

QStringList DuplicateDetectionPage::rowTexts() const {
  QStringList texts;
  for (int i = 0; i < rows_->count(); ++i) {
    const QVariant text = rows_->itemAt(i)->widget() ? rows_->itemAt(i)->widget()->property("rowText") : QVariant();
    if (text.isValid()) {
      texts << text.toString();
    }
  }
  return texts;
}

QWidget* DuplicateDetectionPage::buildRow(int position) {
  const DuplicateGroup& group = state_->groups().at(position);
  auto* line = new QWidget();
  line->setFixedHeight(kRowHeight);
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(4, 0, 4, 0);
  row->setSpacing(12);
  row->addWidget(new CoverView(group.cover, {.width = kCoverSize, .cornerRadius = 5}));
  auto* title = new ElidedLabel(group.title);
  if (state_->openedPositions.contains(position)) {
    markOpened(title);
  }
  titles_ << title;
  row->addWidget(title, 1);
  const QString badge = badgeTextOf(group);
  row->addWidget(new CountBadge(badge));
  auto* tap = new TapArea(line, [this, position] { openGroup(position); });
  tap->setProperty("rowText", group.title + QStringLiteral(" · ") + badge);
  return tap;
}

void DuplicateDetectionPage::markOpened(QLabel* title) const {
  QPalette palette = title->palette();
  palette.setColor(QPalette::WindowText, primaryColor(this));
  title->setPalette(palette);
}

void DuplicateDetectionPage::rebuild() {
  clearLayout(rows_);
  titles_.clear();
  const QList<DuplicateGroup>& groups = state_->groups();
  stack_->setCurrentIndex(groups.isEmpty() ? 0 : 1);
  for (int position = 0; position < groups.size(); ++position) {
    rows_->addWidget(buildRow(position));
  }
  rows_->addWidget(new ListFooter(true, false, false));
  rows_->addStretch(1);
}

}  // namespace lirafon
