#pragma once
// The configuration tables as the build converted them (<build>/assets/Config/*.msconfig), for
// end-to-end checks of the shipped content.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/nrbf/ConfigCodec.h"

namespace fr::test {

// Every row of one shipped table, each of class T (a row of another class is a failure).
template <class T>
std::vector<std::shared_ptr<T>> LoadShippedTable(const char* name) {
  std::ifstream in(std::filesystem::path(FR_BINARY_DIR) / "assets/Config" / (std::string(name) + ".msconfig"),
                   std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ConfigDecodeResult r = ConfigCodec::DeserializeObj(bytes);
  EXPECT_TRUE(r) << name << ": " << r.error;
  std::vector<std::shared_ptr<T>> rows;
  if (!r) return rows;
  for (const auto& row : *r.list) {
    auto typed = std::dynamic_pointer_cast<T>(row);
    EXPECT_NE(typed, nullptr) << name << " holds a " << row->Info().Name();
    if (typed) rows.push_back(typed);
  }
  return rows;
}

}  // namespace fr::test
