#include "lyrics/baidu_translate_response.h"

#include "core/json_decode.h"
#include "core/records/json_reader.h"
#include "core/records/record_read_error.h"

namespace lirafon {

namespace {

constexpr const char* kRecord = "BaiduTranslateResponse";

// Scalars only, and short: the answer comes from outside and may nest or run on without end.
QString scalarText(const OrderedJson* value) {
  if (value == nullptr || value->is_null()) {
    return {};
  }
  if (value->is_string()) {
    return qStringOf(*value).left(200);
  }
  return value->is_primitive() ? QString::fromStdString(value->dump()) : QStringLiteral("?");
}

}  // namespace

BaiduTranslateResponse BaiduTranslateResponse::fromBody(const QByteArray& body) {
  OrderedJson json;
  try {
    json = decodeJson(std::string_view(body.constData(), body.size()));
  } catch (const DocumentDecodeError& error) {
    throw RecordReadError(std::string("BaiduTranslateResponse: ") + error.what());
  }
  const JsonReader members(json, kRecord);
  if (members.has("error_code")) {
    throw RecordReadError(QStringLiteral("BaiduTranslateResponse: error %1 %2")
                              .arg(scalarText(members.raw("error_code")),
                                   scalarText(members.raw("error_msg")))
                              .toStdString());
  }
  BaiduTranslateResponse response;
  response.from = members.text("from");
  response.to = members.text("to");
  for (const auto& entry : members.array("trans_result")) {
    const JsonReader entryMembers(entry, kRecord);
    response.transResult.append({entryMembers.text("src"), entryMembers.text("dst")});
  }
  return response;
}

}  // namespace lirafon
