#pragma once

#include <QHash>
#include <QPointer>
#include <QScrollArea>

#include "ui/home/home_sections_model.h"

class QVBoxLayout;

namespace lirafon {

class LayoutNotifier;

// The home sections as one vertical list: the header when given, the search entry (or a gap of
// 16), Recently Added, Suggestions, Recently Played, Frequently Played, Random Albums and the
// list footer. The blocks are built again whenever the home data, the window's layout class or
// the theme changes (out of sight, once the view shows again), and the suggestions grid when the
// width changes its number of columns; the four horizontal rows keep their scroll positions
// across rebuilds, for as long as the view lives.
// It holds no copy of the data: it reads the model at every rebuild.
class HomeSectionsView : public QScrollArea {
  Q_OBJECT

 public:
  // The view takes `model` and `header`. With `withPullToRefresh`, pulling the list down past
  // its top runs `refresh`.
  HomeSectionsView(HomeSectionsModel* model, QWidget* header, bool withSearchEntry, bool withPullToRefresh,
                   LayoutNotifier* layout = nullptr, std::function<void()> refresh = {},
                   std::function<void()> openSearch = {}, QWidget* parent = nullptr);

  HomeSectionsModel& model() const { return *model_; }
  // The block widgets now shown, by block.
  QWidget* blockWidget(HomeBlock block) const { return blocks_.value(block); }
  QList<HomeBlock> shownBlocks() const;
  QWidget* searchEntry() const { return searchEntry_; }
  int suggestionColumnsShown() const { return shownColumns_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  // Once per turn of the event loop: the five home loads end one after the other.
  void scheduleRebuild();
  void restyleSearchEntry();
  void rebuild();
  QWidget* buildBlock(HomeBlock block);
  QWidget* buildCardRow(HomeBlock block);
  QWidget* buildSuggestions();
  int availableWidth() const;

  HomeSectionsModel* model_;
  QVBoxLayout* column_;
  QPointer<QWidget> searchEntry_;
  QWidget* blocksArea_;
  QHash<HomeBlock, QWidget*> blocks_;
  // The horizontal rows' scroll positions, by block.
  QHash<HomeBlock, int> rowOffsets_;
  std::function<void()> refresh_;
  bool pullToRefresh_;
  bool rebuildPending_ = false;
  bool rebuildOnShow_ = false;
  QList<QRgb> builtColours_;
  int shownColumns_ = 0;
};

}  // namespace lirafon
