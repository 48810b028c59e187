#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <optional>

#include "core/settings/json_writers.h"

namespace lirafon::testing {

// A fresh preferences file, an in-memory secret store, the debug log in a temp folder and
// empty process settings for each test.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void storeText(const QString& key, const QString& text);
  void storeJson(const QString& key, const Json& json);
  std::optional<QString> storedText(const QString& key) const;
  std::optional<Json> storedJson(const QString& key) const;
  // The settings file as written on disk.
  QString settingsFileText() const;
  std::optional<QString> secret(const QString& key) const;
  void putSecret(const QString& key, const QString& value);
  // Every log line written so far.
  QString logText() const;
  void load();

  QTemporaryDir dir_;
};

Json parsedJson(const char* text);

}  // namespace lirafon::testing
