#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <array>

#include "ui/settings/storage_page_model.h"

class QLabel;
class QPushButton;

namespace lirafon {

class DesktopPageScaffold;
class LayoutNotifier;

// The ring of the storage page: audio in orange, metadata in green, other in grey, each section
// as large as its share (a share of 0 is left out), labelled with its share when that is above
// 9 %, the section under the pointer drawn larger; the legend below. A change of the figures or
// of the section under the pointer eases from what is drawn to the new state over 150 ms.
class StorageUsageChart : public QWidget {
  Q_OBJECT

 public:
  static const QColor kAudioColour;
  static const QColor kMetadataColour;
  static const QColor kOtherColour;
  static constexpr int kChangeMilliseconds = 150;

  // What the ring draws, per section (0 audio, 1 metadata, 2 other): its share and how much
  // larger than the others it is.
  struct Drawn {
    std::array<double, 3> shares{0, 0, 100};
    std::array<double, 3> growth{0, 0, 0};

    bool operator==(const Drawn&) const = default;
  };

  explicit StorageUsageChart(StoragePageModel* model, QWidget* parent = nullptr);

  const Drawn& drawn() const { return drawn_; }
  bool changing() const;

  // The section (0 audio, 1 metadata, 2 other) under a point of the widget; -1 for none.
  int sectionAt(const QPoint& point) const;
  // The label a section shows: its share and "%" above 9, else nothing.
  static QString sectionLabel(int share);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct Section {
    int index;
    int share;
    QColor colour;
    double startDegrees;
    double spanDegrees;
  };
  QList<Section> sections() const;
  QRect ringBox() const;
  double radiusOf(int index) const;
  // The state the model's figures and touched section ask for.
  Drawn target() const;
  // Eases from what is drawn now to the target.
  void follow();

  StoragePageModel* model_;
  QVariantAnimation* change_;
  Drawn from_;
  Drawn to_;
  Drawn drawn_;
};

// "/settings/storage": how much the caches and the program's other data hold, as a ring and
// three cards, with "Clean" for the audio cache and the metadata. Portrait windows put the ring
// above the cards, landscape ones beside them.
class StoragePage : public QWidget {
  Q_OBJECT

 public:
  StoragePage(StoragePageModel* model, LayoutNotifier* layout, QWidget* parent = nullptr);

  StoragePageModel* model() const { return model_; }
  StorageUsageChart* chart() const { return chart_; }
  QPushButton* cleanAudioButton() const { return cleanAudio_; }
  QPushButton* cleanMetadataButton() const { return cleanMetadata_; }
  // The size texts of the three cards, in their order.
  QStringList sizeTexts() const;
  bool landscape() const { return landscape_; }

 private:
  QWidget* buildBody(bool landscape);
  QWidget* chartColumn(bool landscape);
  QWidget* cardsColumn();
  QWidget* card(const QString& title, QLabel* size, const QString& explanation, QPushButton* clean);
  void relayout();
  void redraw();

  StoragePageModel* model_;
  QPointer<LayoutNotifier> layout_;
  DesktopPageScaffold* scaffold_ = nullptr;
  QWidget* slot_ = nullptr;
  QWidget* body_ = nullptr;
  StorageUsageChart* chart_ = nullptr;
  QList<QLabel*> sizes_;
  QPushButton* cleanAudio_ = nullptr;
  QPushButton* cleanMetadata_ = nullptr;
  bool landscape_ = false;
};

}  // namespace lirafon
