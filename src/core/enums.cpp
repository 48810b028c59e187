#include "core/enums.h"

namespace lirafon {
namespace {

template <typename E, size_t N>
TextPair pick(E value, const std::array<TextPair, N>& labels) {
  static_assert(N == EnumNames<E>::values.size());
  return labels.at(static_cast<size_t>(enumIndex(value)));
}

}  // namespace

void failEnumIndex(std::string_view type, long long index) {
  throw EnumIndexError(std::string(type) + " has no value at index " + std::to_string(index));
}

TextPair labelOf(DesktopLyricDisplayType value) {
  return pick(value, std::to_array<TextPair>({{"单行歌词", "Single Line"},
                                              {"双行歌词", "Double Line"},
                                              {"单行歌词+翻译", "Single Line with Translation"}}));
}

TextPair labelOf(ThemeType value) {
  return pick(value, std::to_array<TextPair>({{"默认主题", "Default Theme"},
                                              {"浅色主题", "Light Theme"},
                                              {"深色主题", "Dark Theme"},
                                              {"跟随系统", "Follow System"}}));
}

TextPair labelOf(HomeSuggestionType value) {
  return pick(value, std::to_array<TextPair>({{"歌曲", "Song"}, {"专辑", "Album"}}));
}

TextPair labelOf(AlbumCoverStyle value) {
  return pick(value, std::to_array<TextPair>({{"圆形", "Circle"}, {"方形", "Square"}}));
}

TextPair labelOf(TranslationType value) {
  return pick(value, std::to_array<TextPair>({{"无", "None"},
                                              {"谷歌翻译", "Google Translate"},
                                              {"百度翻译", "Baidu Translate"}}));
}

TextPair labelOf(TargetLanguage value) {
  return pick(value, std::to_array<TextPair>({{"中文", "Chinese"}, {"英文", "English"}}));
}

TextPair labelOf(FeedbackType value) {
  return pick(value, std::to_array<TextPair>({{"问题反馈", "Problem Feedback"},
                                              {"功能建议", "Feature Request"},
                                              {"其他", "Other"}}));
}

TextPair labelOf(NowPlayingTab value) {
  return pick(value, std::to_array<TextPair>({{"推荐", "Suggestion"}, {"歌曲", "Song"}, {"歌词", "Lyrics"}}));
}

TextPair labelOf(BackgroundTaskType value) {
  return pick(value, std::to_array<TextPair>({{"正在连接服务器", "Connecting to the server"},
                                              {"加载首页数据中...", "Loading home data..."},
                                              {"音频下载任务", "Audio download task"},
                                              {"获取服务器状态中...", "Getting server status..."},
                                              {"加载数据中...", "Loading data..."},
                                              {"获取歌单数据中...", "Getting song list data..."},
                                              {"获取收藏数据中...", "Getting favorite data..."},
                                              {"获取专辑中...", "Getting album..."},
                                              {"获取歌手中...", "Getting artist..."},
                                              {"获取歌曲中...", "Getting song..."}}));
}

TextPair labelOf(RateReason value, int playlistCount) {
  const QString n = QString::number(playlistCount);
  return pick(value, std::to_array<TextPair>({{"比特率较高", "Higher bitrate"},
                                              {"发行时间较早", "Earlier release date"},
                                              {"已收藏", "Starred"},
                                              {"已加入" + n + "个歌单", "Added to " + n + " playlists"},
                                              {"与专辑名相同", "Same as album name"}}));
}

}  // namespace lirafon
