#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace lirafon {

// The list that a song list or a play queue comes from.
struct PageInfo {
  QString type;
  QString pageTitle;
  QString pageSubTitle;
  QString id;

  // {"type", "pageTitle", "pageSubTitle", "id"}.
  nlohmann::ordered_json toJson() const;
  // A missing member reads as "".
  static PageInfo fromJson(const nlohmann::ordered_json& json);
};

// `type` alone when `id` is blank, else type + "=" + id: the id of the queues built from the list.
QString pageSourceKey(const PageInfo& info);

}  // namespace lirafon
