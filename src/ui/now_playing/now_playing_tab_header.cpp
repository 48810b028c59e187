#include "ui/now_playing/now_playing_tab_header.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "app/app_icons.h"
#include "core/text_pair.h"
#include "ui/now_playing/now_playing_page_controller.h"

namespace lirafon {

namespace {

constexpr int kLabelPixels = 16;
constexpr QRgb kUnselected = 0x8AFFFFFF;

QToolButton* headerIcon(AppIcon icon, const QString& tip) {
  auto* button = new QToolButton();
  button->setAutoRaise(true);
  button->setIconSize(QSize(26, 26));
  button->setIcon(appIcon(icon, Qt::white));
  button->setToolTip(tip);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

NowPlayingTabHeader::NowPlayingTabHeader(NowPlayingPageController& controller, std::function<void()> close,
                                         std::function<void()> switchForm, QWidget* parent)
    : QWidget(parent), controller_(controller) {
  setFixedHeight(kHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 0, 12, 0);
  close_ = headerIcon(AppIcon::expand, tr2(QStringLiteral("关闭"), QStringLiteral("Close")));
  form_ = headerIcon(AppIcon::album, tr2(QStringLiteral("封面与歌词"), QStringLiteral("Cover and lyrics")));
  leftSpace_ = new QWidget();
  leftSpace_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* tabs = new QWidget();
  tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  tabRow_ = new QHBoxLayout(tabs);
  tabRow_->setContentsMargins(0, 0, 0, 0);
  row->addWidget(close_);
  row->addWidget(leftSpace_, 1);
  row->addWidget(tabs, 1);
  row->addWidget(form_);
  connect(close_, &QToolButton::clicked, this, [close = std::move(close)] { close(); });
  connect(form_, &QToolButton::clicked, this, [switchForm = std::move(switchForm)] { switchForm(); });
  connect(&controller, &NowPlayingPageController::tabChanged, this, &NowPlayingTabHeader::showSelection);
}

void NowPlayingTabHeader::setTabs(const QList<NowPlayingTab>& tabs, bool landscape) {
  qDeleteAll(tabButtons_);
  tabButtons_.clear();
  while (QLayoutItem* item = tabRow_->takeAt(0)) {
    delete item;
  }
  leftSpace_->setVisible(landscape);
  tabRow_->addStretch(1);
  for (int index = 0; index < tabs.size(); ++index) {
    auto* button = new QToolButton();
    button->setAutoRaise(true);
    button->setText(nowPlayingTabLabel(tabs[index]));
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setPixelSize(kLabelPixels);
    button->setFont(font);
    connect(button, &QToolButton::clicked, this, [this, index] { controller_.selectTab(index); });
    tabRow_->addWidget(button);
    tabButtons_ << button;
  }
  tabRow_->addStretch(1);
  showSelection();
}

QStringList NowPlayingTabHeader::labels() const {
  QStringList labels;
  for (const QToolButton* button : tabButtons_) {
    labels << button->text();
  }
  return labels;
}

int NowPlayingTabHeader::selected() const {
  return controller_.tabIndex();
}

void NowPlayingTabHeader::showSelection() {
  for (int index = 0; index < tabButtons_.size(); ++index) {
    const QColor colour = index == controller_.tabIndex() ? QColor(Qt::white) : QColor::fromRgba(kUnselected);
    tabButtons_[index]->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; }")
                                          .arg(colour.name(QColor::HexArgb)));
  }
}

}  // namespace lirafon
