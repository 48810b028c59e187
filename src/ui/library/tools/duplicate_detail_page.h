#pragma once

#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "library/duplicate_page_state.h"

class QVBoxLayout;

namespace lirafon {

// The reason's text in the current language; `playlistCount` is shown by `inPlaylist`.
QString rateReasonText(RateReason reason, int playlistCount);

// The page of the route "/duplicate_detail": the songs of one duplicate group, best first, each
// on a card with its creation time, the reasons that speak for it and the shell command that
// would delete its file on the server (the part where the commands differ marked), with copy,
// play, add to playlist, delete (on servers that delete songs) and details. The program never
// runs the command; deleting goes through the confirmation of the song deletion.
class DuplicateDetailPage : public QWidget {
  Q_OBJECT

 public:
  using PlaySong = std::function<void(QString songId)>;

  // `play` plays a song at once after the current one (the process's playback by default).
  explicit DuplicateDetailPage(std::optional<QStringList> songIds, PlaySong play = {},
                               DuplicateDetailPageState::Load rateReasons = DuplicateCandidate::rateReasons,
                               QWidget* parent = nullptr);
  ~DuplicateDetailPage() override;

  DuplicateDetailPageState& state() { return *state_; }

  // The actions of the card at `position`.
  void copyCommand(int position);
  void play(int position);
  QCoro::Task<void> addToPlaylist(int position);
  QCoro::Task<void> deleteSong(int position);
  void openDetails(int position);

  // The rich text of each card's command box, none for a card without one.
  QList<std::optional<QString>> commandTexts() const { return commandHtml_; }

 private:
  void rebuild();
  QWidget* buildCard(int position, const std::optional<QString>& commandHtml);
  QWidget* buildActions(int position, bool hasCommand);

  std::unique_ptr<DuplicateDetailPageState> state_;
  PlaySong play_;
  QVBoxLayout* cards_;
  QList<std::optional<QString>> commandHtml_;
};

}  // namespace lirafon
