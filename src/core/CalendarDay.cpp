/*
 * Splits a moment into local year, month and day and writes them as decimal text.
 */
#include "core/CalendarDay.h"

#include <ctime>

#include "platform/WallClock.h"

namespace fr {

CalendarDay CalendarDay::At(std::chrono::system_clock::time_point t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  // A failed conversion gives the default date, 1 January 1970.
  if (!localtime_r(&secs, &local)) return CalendarDay{};
  // tm counts years from 1900 and months from 0: 124, 2, 7 becomes 7 March 2024.
  return CalendarDay{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

CalendarDay CalendarDay::Today() { return At(WallClock::Now()); }

std::string CalendarDay::ShortDate() const {
  return std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year);
}

std::string CalendarDay::Stamp() const { return std::to_string(year) + std::to_string(month) + std::to_string(day); }

}  // namespace fr
