#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "core/records/artist_entity.h"
#include "library/duplicate_page_state.h"

class QStackedWidget;
class QVBoxLayout;

namespace lirafon {

// The number a group's badge shows: its song count up to 9, then "9+" (the badge holds one
// digit).
QString badgeTextOf(const DuplicateGroup& group);
// The detail page's "songIds": the group's song ids in group order, joined by ",".
QString songIdsQueryOf(const DuplicateGroup& group);

// The page of the route "/duplicate_detection": the groups of the artist's songs that share a
// title, largest first, each with its cover, its title (in the theme's colour once opened from
// here) and its number of songs; the empty-state view while there are none. A tap on a group
// opens its detail page.
class DuplicateDetectionPage : public QWidget {
  Q_OBJECT

 public:
  explicit DuplicateDetectionPage(const ArtistEntity& artist,
                                  DuplicateDetectionPageState::Grouping grouping = groupDuplicateSongs,
                                  QWidget* parent = nullptr);
  ~DuplicateDetectionPage() override;

  DuplicateDetectionPageState& state() { return *state_; }
  void openGroup(int position);
  bool showsEmptyView() const;
  // Each row as "title · badge", top to bottom.
  QStringList rowTexts() const;

 private:
  void rebuild();
  QWidget* buildRow(int position);
  // The group's title in the theme's colour.
  void markOpened(QLabel* title) const;

  std::unique_ptr<DuplicateDetectionPageState> state_;
  QStackedWidget* stack_;
  QWidget* list_;
  QVBoxLayout* rows_;
  // The rows' titles by group position.
  QList<QPointer<QLabel>> titles_;
};

}  // namespace lirafon
