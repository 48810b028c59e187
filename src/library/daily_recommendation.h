#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

#include "core/enums.h"
#include "core/records/song_entity.h"
#include "library/list_filter.h"
#include "servers/music_service.h"
#include "servers/page_result.h"

namespace lirafon {

// The daily recommendation: random songs that stay the same for a day. The day's list has an id,
// "yyyy-MM-dd", a blank and 9 random letters or digits (data_fetch_settings suggestionListId), and
// its songs carry that id as their local state's recommend date; one list is marked at a time.

// Gives the stored list id a new value (and saves the group) when it is not of `now`'s day or
// when forced.
void ensureDailySuggestSeed(bool force, const QDateTime& now = QDateTime::currentDateTime());

struct DailyRecommendationOptions {
  // Draws a new list even when the marked one is complete.
  bool refresh = false;
  QList<ListFilter> filters;
};

// The songs marked with the list id, in the sort type's order. When fewer than `size` are marked
// (or on refresh) the marks are cleared and `size` random songs of at most `longAudioLimit`
// seconds are drawn (through `songs`, so a direct-mode server is asked) and marked; a list that
// stays short is empty. The filters apply to the list in memory. One whole page of `size`.
QCoro::Task<PageResult<SongEntity>> dailyRecommendation(std::shared_ptr<MusicService> service, SortType sortType,
                                                        int longAudioLimit, int size, QString listId,
                                                        DailyRecommendationOptions options = {});

}  // namespace lirafon
