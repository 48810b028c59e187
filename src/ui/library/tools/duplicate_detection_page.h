#pragma once

#include <QWidget>

#include <memory>

#include "core/records/artist_entity.h"
#include "library/duplicate_page_state.h"

class QStackedWidget;

namespace lirafon {

class LazyWidgetGrid;

// The number a group's badge shows: its song count, at most 9 (the badge holds one digit).
QString badgeTextOf(const DuplicateGroup& group);
// The detail page's "songIds": the group's song ids in group order, joined by ",".
QString songIdsQueryOf(const DuplicateGroup& group);

// The page of the route "/duplicate_detection": the groups of the artist's songs that share a
// title, largest first, each with its cover, its title (in the theme's colour once opened from
// here) and its number of songs; the empty-state view while there are none. A tap on a group
// opens its detail page. Only the rows in view are built (an artist may have thousands of
// groups, each row fetching a cover), and a deletion rebuilds only the rows of its groups.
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
  LazyWidgetGrid* list() const { return list_; }
  // Each built row (those in view) as "title · badge", top to bottom.
  QStringList rowTexts() const;

 private:
  void showGroups();
  void redrawGroups(const QList<int>& positions);
  QWidget* buildRow(int position);

  std::unique_ptr<DuplicateDetectionPageState> state_;
  QStackedWidget* stack_;
  LazyWidgetGrid* list_;
};

}  // namespace lirafon
