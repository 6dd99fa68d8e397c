#pragma once
#include <string>
#include <string_view>

#include "core/ConfigClass.h"
#include "core/ConfigTable.h"

namespace fr {

// The outcome of converting one sheet. A sheet that names no record class is skipped, not an
// error; a cell that does not parse fails the whole sheet, so a half-converted table never
// reaches the game.
struct TableConvertResult {
  bool converted = false;
  ConfigList list;
  std::string error;
};

// Turns spreadsheet tables into configuration records: the table name picks the record
// class, the first row names the fields, every further row becomes one record.
class TableConverter {
 public:
  // The record class of a table: its own name, except that tables whose name starts with
  // "string" hold the string table class "GameStringConf".
  static std::string GetClassNameByName(std::string_view tableName);
  // Converts one table, logging every cell it stores. Columns whose header names no field are
  // ignored; a row whose cells are all empty is a blank line of the sheet and gives no record.
  static TableConvertResult HandleATable(const ConfigTable& table);
  // Spreadsheet column letters: 0 -> "A", 25 -> "Z", 26 -> "AA".
  static std::string ColumnName(std::size_t index);
};

}  // namespace fr
