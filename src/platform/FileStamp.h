#pragma once
#include <ctime>
#include <string>

namespace fr {

// The current UTC time as "YYYYMMDD-HHMMSS", for the names of files set aside (a broken store,
// a damaged queue): sortable, and free of characters a file system might refuse.
inline std::string UtcFileStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace fr
