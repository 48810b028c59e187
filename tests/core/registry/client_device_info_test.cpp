/*
 * Checks that a model identifier is split into name and number, and that Chinese characters in a
 * computer name become full pinyin while the rest stays.
 */
#include "core/registry/client_device_info.h"

#include <gtest/gtest.h>

namespace lirafon {
namespace {

TEST(ClientDeviceInfo, SplitsTheModelIdentifierAndSpellsChineseNamesInPinyin) {
  const ClientDeviceInfo info = clientDeviceInfoOf("MacBookPro18,3", QStringLiteral("月光-Mac"));
  EXPECT_EQ(info.modelName, "MacBookPro");
  EXPECT_EQ(info.modelNumber, "18,3");
  EXPECT_EQ(info.computerName, "yueguang-Mac");
}

TEST(ClientDeviceInfo, KeepsAnEmptyNameEmpty) {
  EXPECT_EQ(clientDeviceInfoOf("20XW", "").computerName, "");
}

}  // namespace
}  // namespace lirafon
