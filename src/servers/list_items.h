#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "core/records/json_reader.h"
#include "core/records/record_read_error.h"
#include "servers/page_result.h"
#include "servers/xml_element.h"

namespace lirafon {

// The id that every item of a server list needs to mean anything (to be stored, played or asked
// for again): `id` when it is a text that is not empty, else RecordReadError naming `record`.
QString requiredItemId(const std::optional<QString>& id, const char* record);

// The id of a raw list item, named in the warning about an item that cannot be read: the
// member's text, or a number's decimal text; none when absent or of another type. Never throws.
std::optional<QString> itemIdOf(const OrderedJson& item, const char* member);
std::optional<QString> itemIdOf(const XmlElement& item, QStringView attribute);

// The one warning line about an item of a list answer that was left out.
void logSkippedItem(const std::optional<QString>& id, const std::exception& error);

// The records of one list answer, read item by item. An item that its reader cannot read (no id,
// a member of another type) is left out with one warning line naming its id when it has one, so
// that one broken item does not lose the rest of its page; what the envelope of the answer holds
// is the caller's to read, and its failure still fails the list. The items left out are counted,
// so that a page that lost some still shows how many entries the server sent.
template <typename T>
struct ListItems {
  QList<T> records;
  int skipped = 0;

  // `read()` gives the record, or an optional one where an item of another kind is left out
  // without a word.
  template <typename Read>
  void add(const std::optional<QString>& id, Read read) {
    try {
      if constexpr (std::is_same_v<std::invoke_result_t<Read>, std::optional<T>>) {
        if (std::optional<T> record = read()) {
          records.append(std::move(*record));
        }
      } else {
        records.append(read());
      }
      return;
    } catch (const RecordReadError& error) {
      logSkippedItem(id, error);
    } catch (const XmlFormatError& error) {
      logSkippedItem(id, error);
    } catch (const std::range_error& error) {
      logSkippedItem(id, error);
    }
    ++skipped;
  }

  PageResult<T> page(std::optional<int> total, int page, int pageSize) && {
    return PageResult<T>{std::move(records), total, page, pageSize, skipped};
  }
};

// Every item of a JSON list through `read`, each named by its member `idMember` where it cannot
// be read.
template <typename T, typename Read>
ListItems<T> readJsonItems(const OrderedJson& list, const char* idMember, Read read) {
  ListItems<T> items;
  for (const OrderedJson& item : list) {
    items.add(itemIdOf(item, idMember), [&] { return read(item); });
  }
  return items;
}

}  // namespace lirafon
