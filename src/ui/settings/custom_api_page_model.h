#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include "core/enums.h"

namespace lirafon {

// The eight text inputs of the custom API page.
enum class CustomApiField {
  authentication, lyricUrl, lyricConfirmUrl, coverUrl, songDetailUrl, songDetailPathRegex, translationAppId,
  translationAppKey
};

// The custom API page's state: the texts of its inputs, taken from the live `custom_api` group
// when the page opens and stored only by `save`, and the switches and menus, which write the
// group and store it at once (without the pending texts).
class CustomApiPageModel : public QObject {
  Q_OBJECT

 public:
  explicit CustomApiPageModel(QObject* parent = nullptr);

  static QList<CustomApiField> fields();
  // Whether the input shows dots in place of its characters.
  static bool isSecret(CustomApiField field);

  QString text(CustomApiField field) const { return texts_.value(field); }
  void setText(CustomApiField field, const QString& text);
  // From the first change of a text until the next save.
  bool hasUnsavedEdits() const { return hasUnsavedEdits_; }
  // Every text into the group as it stands (a blank input as none), then stores the group and
  // says so ("Save Success"). A path replacement rule that cannot work is refused with its
  // reason, and nothing is stored.
  void save();

  bool preferServerApi() const;
  void setPreferServerApi(bool on);
  bool requestAlbumCover() const;
  void setRequestAlbumCover(bool on);
  bool requestArtistImage() const;
  void setRequestArtistImage(bool on);
  TargetLanguage targetLanguage() const;
  void setTargetLanguage(TargetLanguage language);
  TranslationType translationType() const;
  void setTranslationType(TranslationType type);

  // The App ID and App Key inputs show only for Baidu.
  bool showsBaiduInputs() const { return translationType() == TranslationType::baidu; }
  // Once an exchange with the lyric address was kept in this run.
  bool showsLastRequest() const;
  QString pathReplacementSummary() const;

 signals:
  void changed();

 private:
  void storeGroup();

  QHash<CustomApiField, QString> texts_;
  bool hasUnsavedEdits_ = false;
};

QString translationTypeLabel(TranslationType type);
QString targetLanguageLabel(TargetLanguage language);

}  // namespace lirafon
