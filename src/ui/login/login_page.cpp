#include "ui/login/login_page.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>

#include "app/notifiers/app_notifiers.h"
#include "app/notifiers/server_setup_notifier.h"
#include "ui/login/login_form.h"
#include "ui/login/login_header.h"
#include "ui/login/login_status_panel.h"
#include "ui/login/server_type_list.h"

namespace lirafon {

namespace {

constexpr int kSlideMs = 300;

double progressOf(const QVariantAnimation& animation) {
  return animation.currentValue().isValid() ? animation.currentValue().toDouble() : 0.0;
}

}  // namespace

LoginPage::LoginPage(LoginServices services, AppNotifiers& notifiers, QWidget* parent)
    : QWidget(parent), model_(new LoginModel(std::move(services), this)) {
  setObjectName(QStringLiteral("loginPage"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#loginPage { background: #0b2f4f; }"));
  auto* outer = new QBoxLayout(QBoxLayout::TopToBottom, this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  header_ = new LoginHeader(this);
  outer->addWidget(header_);
  content_ = new QWidget(this);
  outer->addWidget(content_, 1);
  pages_ = new QWidget(content_);
  typeList_ = new ServerTypeList([this](MusicServerType kind) { model_->selectServerType(kind); }, pages_);
  panel_ = new LoginStatusPanel(*model_, notifiers, content_);
  content_->installEventFilter(this);
  // The page covers the window's title bar: its top strip moves the window.
  dragStrip_ = new QWidget(this);
  dragStrip_->installEventFilter(this);
  slide_.setDuration(kSlideMs);
  slide_.setEasingCurve(QEasingCurve::InOutCubic);
  slide_.setStartValue(0.0);
  slide_.setEndValue(0.0);
  connect(&slide_, &QVariantAnimation::valueChanged, this, &LoginPage::placeContent);
  pageSlide_.setDuration(kSlideMs);
  pageSlide_.setEasingCurve(QEasingCurve::InCubic);
  pageSlide_.setStartValue(0.0);
  pageSlide_.setEndValue(0.0);
  connect(&pageSlide_, &QVariantAnimation::valueChanged, this, &LoginPage::placePages);
  connect(&pageSlide_, &QVariantAnimation::finished, this, [this] {
    // The form goes once it has slid out of sight, with what was typed into it.
    if (shownPage_ == 0) {
      dropForm();
    }
    placePages();
  });
  connect(model_, &LoginModel::changed, this, &LoginPage::follow);
  // After a logout the page shows again: it starts over from the list of kinds.
  auto& setUp = notifiers.get<ServerSetupNotifier>();
  connect(&setUp, &ServerSetupNotifier::changed, this, [this, &setUp] {
    if (setUp.value()) {
      model_->startOver();
    }
  });
  follow();
}

LoginForm* LoginPage::form() const {
  return form_.data();
}

bool LoginPage::panelShown() const {
  return panelUp_ && panelOffset() < content_->height();
}

QWidget* LoginPage::shownPage() const {
  return shownPage_ == 1 && form_ ? static_cast<QWidget*>(form_.data()) : typeList_;
}

double LoginPage::pageSlide() const {
  return progressOf(pageSlide_);
}

void LoginPage::follow() {
  header_->showState(model_->serverType(), model_->state());
  if (model_->page() != shownPage_) {
    showPage(model_->page());
  }
  const bool up = model_->state() != LoginState::idle;
  if (up != panelUp_) {
    panelUp_ = up;
    const double now = progressOf(slide_);
    slide_.stop();
    slide_.setStartValue(now);
    slide_.setEndValue(up ? 1.0 : 0.0);
    slide_.start();
  }
  placeContent();
}

void LoginPage::showPage(int page) {
  shownPage_ = page;
  if (page == 1) {
    // A kind chosen again while the old form still slides out gets a fresh form.
    dropForm();
    form_ = new LoginForm(*model_, LoginFormValues::prefilled(*model_->services().servers), pages_);
    form_->show();
    // Typing goes into the form's first field at once, as the list it replaces goes.
    for (const LoginField field : {LoginField::hostAddress, LoginField::addressOrId, LoginField::username}) {
      if (QLineEdit* first = form_->input(field)) {
        first->setFocus();
        break;
      }
    }
  }
  const double now = progressOf(pageSlide_);
  pageSlide_.stop();
  pageSlide_.setStartValue(now);
  pageSlide_.setEndValue(page == 1 ? 1.0 : 0.0);
  pageSlide_.start();
  placePages();
}

void LoginPage::dropForm() {
  if (form_) {
    // Its own button may have asked for this: it goes once that click is done, out of sight.
    form_->hide();
    form_->deleteLater();
    form_ = nullptr;
  }
}

void LoginPage::placePages() {
  const QRect area = pages_->rect();
  const int offset = qRound(pageSlide() * area.width());
  typeList_->setGeometry(area.translated(-offset, 0));
  typeList_->setVisible(offset < area.width() || area.width() == 0);
  if (form_) {
    form_->setGeometry(area.translated(area.width() - offset, 0));
    form_->setVisible(offset > 0 || shownPage_ == 1);
  }
}

int LoginPage::panelOffset() const {
  const double shown = slide_.currentValue().isValid() ? slide_.currentValue().toDouble() : 0.0;
  return static_cast<int>((1.0 - shown) * content_->height());
}

void LoginPage::placeContent() {
  const QRect area = content_->rect();
  pages_->setGeometry(area.adjusted(0, kDragStripHeight, 0, 0));
  placePages();
  panel_->setGeometry(area.translated(0, panelOffset()));
  panel_->setVisible(panelOffset() < area.height());
  panel_->raise();
}

void LoginPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const bool tall = portrait();
  static_cast<QBoxLayout*>(layout())->setDirection(tall ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  header_->setPortrait(tall);
  panel_->setPortrait(tall);
  dragStrip_->setGeometry(0, 0, width(), kDragStripHeight);
  dragStrip_->raise();
}

bool LoginPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == content_ && event->type() == QEvent::Resize) {
    placeContent();
  } else if (watched == dragStrip_ && event->type() == QEvent::MouseButtonPress) {
    if (QWindow* handle = window()->windowHandle()) {
      handle->startSystemMove();
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace lirafon
