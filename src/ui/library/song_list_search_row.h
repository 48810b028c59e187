#pragma once

#include <QWidget>

#include <optional>

#include "library/list_filter.h"
#include "ui/library/song_list_choices.h"

class QLineEdit;
class QToolButton;

namespace lirafon {

// The search row of the song-list page, 38 high: a text input with a search icon in front, the
// hint "Search Song/Album/Artist" and a clear button while it holds text; then, when the page may
// filter, the filter button (tinted while a filter is set) that opens the filter menu below it.
class SongListSearchRow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 38;

  explicit SongListSearchRow(QWidget* parent = nullptr);

  // What the row offers and shows: the input is enabled when searching is allowed, the filter
  // button shown when filtering is.
  void setState(const SongListAvailability& availability, std::optional<MusicServerType> kind,
                const std::optional<ListFilter>& filter);
  // The text as the model holds it (a refresh empties it), without reporting an edit.
  void setText(const QString& text);

  QLineEdit* input() const { return input_; }
  QToolButton* filterButton() const { return filter_; }
  // The filter menu's entries for the state last set.
  QList<FilterMenuEntry> filterEntries() const;
  void openFilterMenu();

 signals:
  void textEdited(const QString& text);
  void filterChosen(FilterMenuAction action);

 private:
  QLineEdit* input_;
  QToolButton* filter_;
  SongListAvailability availability_;
  std::optional<MusicServerType> kind_;
  std::optional<ListFilter> filterSet_;
};

}  // namespace lirafon
