#include "ui/library/song_list_choices.h"

#include <QDate>

#include <algorithm>

#include "core/text_pair.h"
#include "servers/music_service.h"
#include "servers/server_manager.h"

namespace lirafon {

namespace {

bool oneOf(const QString& type, std::initializer_list<const char*> types) {
  return std::any_of(types.begin(), types.end(), [&type](const char* name) { return type == QLatin1String(name); });
}

// local_music, suggest and folder: the lists this program assembles itself, where every filter
// works whatever the server can do.
bool isLocalFilterable(const QString& type) {
  return oneOf(type, {"local_music", "suggest", "folder"});
}

bool directSearch(const QString& type, MusicServerType kind) {
  switch (kind) {
    case MusicServerType::subsonic:
      return !oneOf(type, {"starred_music", "album"});
    case MusicServerType::audioStation:
      return !oneOf(type, {"all_music", "starred_music", "album"});
    default:
      return true;
  }
}

bool directFilter(const QString& type, MusicServerType kind) {
  switch (kind) {
    case MusicServerType::subsonic:
      return oneOf(type, {"suggest", "local_music"});
    case MusicServerType::audioStation:
      return type != QLatin1String("starred_music");
    default:
      return true;
  }
}

bool directFileType(const QString& type, MusicServerType kind) {
  return kind == MusicServerType::subsonic || kind == MusicServerType::navidrome || isLocalFilterable(type);
}

bool directDecade(const QString& type, MusicServerType kind) {
  return kind == MusicServerType::jellyfin || kind == MusicServerType::emby || isLocalFilterable(type);
}

bool playlistSortable(MusicServerType kind) {
  return kind == MusicServerType::navidrome || kind == MusicServerType::jellyfin || kind == MusicServerType::emby;
}

bool directSort(const QString& type, MusicServerType kind) {
  return kind != MusicServerType::subsonic || oneOf(type, {"suggest", "local_music"});
}

SheetOption option(const QString& label, QVariant value, bool checked) {
  SheetOption entry;
  entry.label = label;
  entry.value = std::move(value);
  if (checked) {
    entry.trailing = AppIcon::check;
  }
  return entry;
}

std::optional<QVariant> currentValueOf(const std::optional<ListFilter>& current, FilterType type) {
  return current && current->type == type ? std::optional(current->value) : std::nullopt;
}

}  // namespace

SongListAvailability songListAvailability(const QString& type, std::optional<MusicServerType> kind, bool directMode) {
  SongListAvailability availability;
  if (!kind) {
    return availability;
  }
  const bool playlist = type == QLatin1String("song_list");
  const bool folder = type == QLatin1String("folder");
  availability.canSearch = !playlist && (!directMode || directSearch(type, *kind));
  availability.canFilter = !playlist && !folder && (!directMode || directFilter(type, *kind));
  availability.canFilterByFileType = !directMode || directFileType(type, *kind);
  availability.canFilterByDecade = !directMode || directDecade(type, *kind);
  availability.canFilterMultipleVersions = !directMode || isLocalFilterable(type);
  if (playlist) {
    // A playlist's order is the server's to give, whatever the mode.
    availability.canSort = playlistSortable(*kind);
  } else {
    availability.canSort = !folder && (!directMode || directSort(type, *kind));
  }
  return availability;
}

SongListAvailability currentSongListAvailability(const QString& sourceType) {
  const std::shared_ptr<MusicService> service = ServerManager::instance().currentService();
  if (!service) {
    return {};
  }
  return songListAvailability(sourceType, service->serverType(), service->isDirectMode());
}

QList<FilterMenuEntry> filterMenuEntries(const SongListAvailability& availability, std::optional<MusicServerType> kind,
                                         const std::optional<ListFilter>& current) {
  const auto is = [&current](FilterType type) { return current && current->type == type; };
  QList<FilterMenuEntry> entries{
      {tr2("已收藏", "Starred"), FilterMenuAction::starred, !is(FilterType::favorite)},
      {tr2("多版本", "Multiple Versions"), FilterMenuAction::multipleVersions,
       !is(FilterType::multipleVersions) && availability.canFilterMultipleVersions},
  };
  if (kind != MusicServerType::jellyfin && kind != MusicServerType::emby) {
    entries << FilterMenuEntry{tr2("按评分筛选", "Filter by Rating"), FilterMenuAction::ratingSheet, true};
  }
  entries << FilterMenuEntry{tr2("按年代筛选", "Filter by Decade"), FilterMenuAction::decadeSheet,
                             availability.canFilterByDecade}
          << FilterMenuEntry{tr2("按文件类型筛选", "Filter by File Type"), FilterMenuAction::fileTypeSheet,
                             availability.canFilterByFileType}
          << FilterMenuEntry{tr2("清除筛选", "Clear Filter"), FilterMenuAction::clear, current.has_value()};
  return entries;
}

QList<SheetOption> fileTypeOptions(const std::optional<ListFilter>& current) {
  QStringList suffixes{"MP3", "FLAC", "AAC", "WAV", "APE", "WMA", "M4A", "OGG", "MP4", "OPUS"};
  std::sort(suffixes.begin(), suffixes.end());
  const std::optional<QVariant> chosen = currentValueOf(current, FilterType::fileType);
  QList<SheetOption> options;
  for (const QString& suffix : suffixes) {
    options << option(suffix, suffix, chosen && chosen->toString() == suffix);
  }
  return options;
}

QList<SheetOption> decadeOptions(const std::optional<ListFilter>& current, int currentYear) {
  const std::optional<QVariant> chosen = currentValueOf(current, FilterType::decade);
  const std::optional<qint64> chosenFirst =
      chosen && chosen->canConvert<YearRange>() ? std::optional(chosen->value<YearRange>().min) : std::nullopt;
  QList<SheetOption> options;
  for (int n = 197; n <= currentYear / 10; ++n) {
    const int decade = n * 10;
    const QString number = QString::number(decade);
    options.prepend(option(tr2(number + " 年代", number + " Decade"),
                           QVariant::fromValue(YearRange{decade, decade + 9}), chosenFirst == decade));
  }
  return options;
}

QList<SheetOption> ratingOptions(const std::optional<ListFilter>& current) {
  const std::optional<QVariant> chosen = currentValueOf(current, FilterType::stars);
  QList<SheetOption> options;
  for (int stars = 5; stars >= 1; --stars) {
    const QString number = QString::number(stars);
    options << option(stars == 1 ? tr2("1 星", "1 Star") : tr2(number + " 星", number + " Stars"), stars,
                      chosen && chosen->toInt() == stars);
  }
  return options;
}

QList<SheetOption> sortOptions(const QString& sourceType, std::optional<MusicServerType> kind,
                               std::optional<SortType> stored) {
  struct Entry {
    TextPair label;
    SortType type;
  };
  QList<Entry> entries;
  const bool audioStation = kind == MusicServerType::audioStation;
  if (!audioStation) {
    entries << Entry{{"按添加时间排序", "Sort by Add Time"}, SortType::addTimeAsc}
            << Entry{{"按添加时间倒序", "Sort by Add Time Descending"}, SortType::addTimeDesc};
  }
  if (sourceType == QLatin1String("starred_music") && !audioStation && kind != MusicServerType::jellyfin &&
      kind != MusicServerType::emby) {
    entries << Entry{{"按收藏时间排序", "Sort by Star Time"}, SortType::starTimeAsc}
            << Entry{{"按收藏时间倒序", "Sort by Star Time Descending"}, SortType::starTimeDesc};
  }
  entries << Entry{{"按歌曲名排序", "Sort by Song Name"}, SortType::nameAsc}
          << Entry{{"按歌曲名倒序", "Sort by Song Name Descending"}, SortType::nameDesc}
          << Entry{{"按专辑名排序", "Sort by Album Name"}, SortType::albumAsc};
  if (sourceType != QLatin1String("album")) {
    entries << Entry{{"按专辑名倒序", "Sort by Album Name Descending"}, SortType::albumDesc}
            << Entry{{"按艺术家排序", "Sort by Artist"}, SortType::artistAsc}
            << Entry{{"按艺术家倒序", "Sort by Artist Descending"}, SortType::artistDesc};
  }
  QList<SheetOption> options;
  for (const Entry& entry : entries) {
    options << option(textOf(entry.label), QVariant::fromValue(entry.type), stored == entry.type);
  }
  return options;
}

QList<SheetOption> dailyCountOptions(int current) {
  QList<SheetOption> options;
  for (const int count : {50, 100, 150, 200}) {
    const QString number = QString::number(count);
    options << option(tr2(number + " 首", number + " "), count, count == current);
  }
  return options;
}

ListFilter fileTypeFilter(const SheetOption& option) {
  return {FilterType::fileType, option.value.toString()};
}

ListFilter decadeFilter(const SheetOption& option) {
  return {FilterType::decade, option.value};
}

ListFilter ratingFilter(const SheetOption& option) {
  return {FilterType::stars, option.value.toInt()};
}

}  // namespace lirafon
