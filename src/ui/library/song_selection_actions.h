#pragma once

#include <QCoroTask>

namespace lirafon {

class SongListController;

// The batch actions of a list's selection toolbar. Each takes the selected song rows in the
// order they were picked; an empty selection only says "Please select". Each leaves selection
// mode once its dialog has closed.
QCoro::Task<void> downloadSelection(SongListController* controller);
QCoro::Task<void> deleteSelection(SongListController* controller);
// With every loaded row selected while the source has more, first loads the whole source and
// selects it all.
QCoro::Task<void> addSelectionToPlaylist(SongListController* controller);
// Only the starred songs of the selection, after a confirmation.
QCoro::Task<void> removeSelectionFromFavourites(SongListController* controller);
// The selection out of the playlist the list shows, after a confirmation.
QCoro::Task<void> removeSelectionFromPlaylist(SongListController* controller);

}  // namespace lirafon
