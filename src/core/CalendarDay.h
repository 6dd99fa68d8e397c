#pragma once
#include <chrono>
#include <string>

namespace fr {

// A local calendar date, as the profile writes days: the registration day in the short date
// format and the daily-quest stamp. "Today" comes from the calendar clock (WallClock), so tests
// can move the date.
struct CalendarDay {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31

  // The local date at a moment, or now.
  static CalendarDay At(std::chrono::system_clock::time_point t);
  static CalendarDay Today();

  // The short date format of the game: month/day/year without leading zeros ("3/7/2024").
  std::string ShortDate() const;
  // The daily stamp: year, month and day in decimal run together without leading zeros
  // ("202437" for 7 March 2024).
  std::string Stamp() const;

  bool operator==(const CalendarDay&) const = default;
};

}  // namespace fr
