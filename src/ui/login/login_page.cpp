#include "ui/login/login_page.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QStackedWidget>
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
  pages_ = new QStackedWidget(content_);
  typeList_ = new ServerTypeList([this](MusicServerType kind) { model_->selectServerType(kind); }, pages_);
  pages_->addWidget(typeList_);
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
  connect(model_, &LoginModel::changed, this, &LoginPage::follow);
  // After a logout the page shows again: it starts over from the list of kinds.
  auto& setUp = notifiers.get<ServerSetupNotifier>();
  connect(&setUp, &ServerSetupNotifier::changed, this, [this, &setUp] {
    if (setUp.value()) {
      model_->setLoginState(LoginState::idle);
      model_->selectServerType(std::nullopt);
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

void LoginPage::follow() {
  header_->showState(model_->serverType(), model_->state());
  if (model_->page() != shownPage_) {
    shownPage_ = model_->page();
    if (shownPage_ == 1) {
      form_ = new LoginForm(*model_, LoginFormValues::prefilled(*model_->services().servers), pages_);
      pages_->addWidget(form_);
      pages_->setCurrentWidget(form_);
    } else {
      pages_->setCurrentWidget(typeList_);
      // The form's own button may have asked for this: it goes once that click is done.
      if (form_) {
        form_->deleteLater();
        form_ = nullptr;
      }
    }
  }
  const bool up = model_->state() != LoginState::idle;
  if (up != panelUp_) {
    panelUp_ = up;
    const double now = slide_.currentValue().isValid() ? slide_.currentValue().toDouble() : 0.0;
    slide_.stop();
    slide_.setStartValue(now);
    slide_.setEndValue(up ? 1.0 : 0.0);
    slide_.start();
  }
  placeContent();
}

int LoginPage::panelOffset() const {
  const double shown = slide_.currentValue().isValid() ? slide_.currentValue().toDouble() : 0.0;
  return static_cast<int>((1.0 - shown) * content_->height());
}

void LoginPage::placeContent() {
  const QRect area = content_->rect();
  pages_->setGeometry(area.adjusted(0, kDragStripHeight, 0, 0));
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
