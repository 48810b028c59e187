#pragma once

#include <QWidget>

#include "ui/library/song_details/song_details_model.h"

class QVBoxLayout;

namespace lirafon {

class PageToolbar;

// The page of the route "/song_info": every stored property of one song in the groups "Basic",
// "Extended" and, on the servers that keep them, "Replay Gain", in the style of a settings list;
// "Refresh" in the toolbar, and "Info" while the custom API has a song-detail address.
class SongDetailsPage : public QWidget {
  Q_OBJECT

 public:
  explicit SongDetailsPage(std::optional<QString> id, SongDetailsModel::Sources sources = {}, QWidget* parent = nullptr);

  SongDetailsModel& model() { return *model_; }
  PageToolbar* toolbar() const { return toolbar_; }
  // Each shown row as "label: value", group by group.
  QStringList rowTexts() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuildToolbar();
  void rebuildRows();
  QWidget* buildRow(const SongDetailRow& row);

  std::unique_ptr<SongDetailsModel> model_;
  QVBoxLayout* outer_ = nullptr;
  PageToolbar* toolbar_ = nullptr;
  bool toolbarHasInfo_ = false;
  QWidget* rows_ = nullptr;
  QVBoxLayout* rowColumn_ = nullptr;
};

void registerSongDetailsPage();

}  // namespace lirafon
