#pragma once

#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

namespace lirafon {

// Request or answer headers in insertion order. Names compare without regard to case. Values
// lose every CR and LF on the way in, so a user's or a server's text cannot add a header line.
class HttpHeaders {
 public:
  using Entry = std::pair<QString, QString>;

  HttpHeaders() = default;
  HttpHeaders(std::initializer_list<Entry> entries);

  // Replaces every value of `name` by one value.
  void set(const QString& name, const QString& value);
  // Keeps earlier values of `name` (answers may repeat a header, such as set-cookie).
  void add(const QString& name, const QString& value);
  void remove(const QString& name);
  // Every entry of `other`, each replacing the values of its name.
  void merge(const HttpHeaders& other);

  bool contains(const QString& name) const;
  std::optional<QString> value(const QString& name) const;
  QStringList values(const QString& name) const;
  QStringList names() const;

  const QList<Entry>& entries() const { return entries_; }
  bool isEmpty() const { return entries_.isEmpty(); }
  qsizetype size() const { return entries_.size(); }

  bool operator==(const HttpHeaders&) const = default;

 private:
  QList<Entry> entries_;
};

QString withoutLineBreaks(const QString& text);

}  // namespace lirafon
