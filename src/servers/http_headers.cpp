#include "servers/http_headers.h"

#include <QStringList>

namespace lirafon {

namespace {

bool sameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString withoutLineBreaks(const QString& text) {
  QString clean = text;
  clean.remove(QLatin1Char('\r'));
  clean.remove(QLatin1Char('\n'));
  return clean;
}

HttpHeaders::HttpHeaders(std::initializer_list<Entry> entries) {
  for (const auto& [name, value] : entries) {
    set(name, value);
  }
}

void HttpHeaders::set(const QString& name, const QString& value) {
  remove(name);
  add(name, value);
}

void HttpHeaders::add(const QString& name, const QString& value) {
  entries_.append({withoutLineBreaks(name), withoutLineBreaks(value)});
}

void HttpHeaders::remove(const QString& name) {
  entries_.removeIf([&](const Entry& entry) { return sameName(entry.first, name); });
}

void HttpHeaders::merge(const HttpHeaders& other) {
  for (const auto& [name, value] : other.entries_) {
    set(name, value);
  }
}

bool HttpHeaders::contains(const QString& name) const {
  return value(name).has_value();
}

std::optional<QString> HttpHeaders::value(const QString& name) const {
  for (const auto& [entryName, entryValue] : entries_) {
    if (sameName(entryName, name)) {
      return entryValue;
    }
  }
  return std::nullopt;
}

QStringList HttpHeaders::values(const QString& name) const {
  QStringList found;
  for (const auto& [entryName, entryValue] : entries_) {
    if (sameName(entryName, name)) {
      found.append(entryValue);
    }
  }
  return found;
}

QStringList HttpHeaders::names() const {
  QStringList found;
  for (const auto& entry : entries_) {
    found.append(entry.first);
  }
  return found;
}

}  // namespace lirafon
