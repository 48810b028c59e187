/*
 * Stacks a cover, a bold title and an optional subtitle in a column of fixed width. The
 * constructor does all the work: it hands the cover's options to a CoverView and makes the texts
 * with textLine, which cuts them to the card's width. NotePlaceholder stands in when the options
 * bring no placeholder.
 */
#include "ui/common/cover_card.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/app_icons.h"
#include "ui/common/view_colors.h"

namespace lirafon {

namespace {

// Both text lines have this height, so with the gap of 4 a card has 24 pixels below its cover, or
// 44 with a subtitle.
constexpr int kLineHeight = 20;
constexpr QRgb kGrey300 = 0xFFE0E0E0;
constexpr QRgb kGrey400 = 0xFFBDBDBD;
constexpr QRgb kGrey600 = 0xFF757575;

// The card's own placeholder: grey with a note.
class NotePlaceholder : public QWidget {
 public:
  NotePlaceholder(qreal radius, QWidget* parent) : QWidget(parent), radius_(radius) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(kGrey300));
    painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
    // The note takes 60% of the width and is centred: at 100 x 100 its side is 60 and it starts at
    // (20, 20).
    const qreal side = width() * 0.6;
    paintIcon(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side), AppIcon::musicNote,
              withOpacity(primaryColor(this), 0.65));
  }

 private:
  qreal radius_;
};

QLabel* textLine(const QString& text, int width, Qt::Alignment alignment, QWidget* parent) {
  auto* line = new QLabel(parent);
  // Names may contain characters that look like markup; plain text shows them as they are.
  line->setTextFormat(Qt::PlainText);
  line->setFixedSize(width, kLineHeight);
  line->setAlignment(alignment | Qt::AlignVCenter);
  // Measured with the font the label has now, so a later change of font needs the text cut again.
  line->setText(line->fontMetrics().elidedText(text, Qt::ElideRight, width));
  return line;
}

}  // namespace

CoverCard::CoverCard(const CoverSource& source, const QString& title, const std::optional<QString>& subtitle,
                     Options options, QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // A placeholder from the options wins. The default gets the cover's own corner radius, so that
  // both have the same outline.
  QWidget* placeholder = options.placeholder ? options.placeholder : new NotePlaceholder(options.cornerRadius, nullptr);
  cover_ = new CoverView(source,
                         {.delayed = true,
                          .width = options.size,
                          .cornerRadius = options.cornerRadius,
                          .fit = CoverFit::contain,
                          .alignment = Qt::AlignCenter,
                          .placeholder = placeholder,
                          .onLoaded = options.onLoaded,
                          .fetcher = options.fetcher,
                          .wait = options.wait},
                         this);
  column->addWidget(cover_);
  column->addSpacing(4);
  const Qt::Alignment alignment = options.centred ? Qt::AlignHCenter : Qt::AlignLeft;
  title_ = textLine(title, options.size, alignment, this);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  // Bold is usually wider than the font textLine measured with, so the cut is made again, from the
  // full title and not from the label's already shortened text.
  title_->setText(title_->fontMetrics().elidedText(title, Qt::ElideRight, options.size));
  column->addWidget(title_);
  // No subtitle means no label and no space for one, while an empty string still takes up a line.
  if (subtitle) {
    subtitle_ = textLine(*subtitle, options.size, alignment, this);
    QPalette palette = subtitle_->palette();
    // The lighter grey goes on a dark background and the darker one on a light background, to keep
    // the text readable.
    palette.setColor(QPalette::WindowText, QColor::fromRgba(isDarkAppearance(this) ? kGrey400 : kGrey600));
    subtitle_->setPalette(palette);
    column->addWidget(subtitle_);
  }
  // Holds the card at the cover's width, so a wider parent layout cannot stretch it.
  setFixedWidth(options.size);
}

}  // namespace lirafon
