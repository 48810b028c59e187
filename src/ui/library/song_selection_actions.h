#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

#include "app/app_icons.h"

class QWidget;

namespace lirafon {

class SongListController;
class SelectionToolbar;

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

// One button of a selection toolbar (icon 26, the tip naming it).
QWidget* selectionAction(AppIcon icon, const QString& tip, std::function<void()> action);
// The toolbar of a list of songs: download, delete, add to a playlist and remove from the
// favourites; closing it leaves selection mode.
SelectionToolbar* songSelectionToolbar(SongListController* controller);

}  // namespace lirafon
