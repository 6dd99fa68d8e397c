/*
 * Converts a sheet in two passes: the header row is matched to the fields of the record class
 * once, then each later row fills a new record through those matches. Columns are tied to fields
 * by header text, so their order in the sheet does not matter.
 */
#include "core/TableConverter.h"

#include <algorithm>

#include "core/ConfigClassInfo.h"
#include "platform/Log.h"

namespace fr {

std::string TableConverter::GetClassNameByName(std::string_view tableName) {
  if (tableName.substr(0, 6) == "string") return "GameStringConf";
  return std::string(tableName);
}

std::string TableConverter::ColumnName(std::size_t index) {
  std::string s;
  // Letters count from 1 to 26 with no zero, hence the n - 1 in both places. Index 27 starts as n
  // = 28, gives 'B', then n = 1 gives 'A' in front: "AB".
  for (std::size_t n = index + 1; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
  return s;
}

TableConvertResult TableConverter::HandleATable(const ConfigTable& table) {
  TableConvertResult result;
  const ConfigClassInfo* info = ConfigClassInfo::Find(GetClassNameByName(table.name));
  if (!info) {
    Log::Info("the type is null  : " + table.name);
    return result;
  }
  result.converted = true;
  // A known sheet without rows, or with a header alone, counts as converted and gives an empty
  // list.
  if (table.rows.empty()) return result;

  const std::vector<std::string>& header = table.rows[0].cells;
  std::vector<const ConfigField*> columns(header.size(), nullptr);
  for (std::size_t c = 0; c < header.size(); ++c) columns[c] = info->FindField(header[c]);

  for (std::size_t r = 1; r < table.rows.size(); ++r) {
    const ConfigTableRow& row = table.rows[r];
    if (std::all_of(row.cells.begin(), row.cells.end(), [](const std::string& s) { return s.empty(); })) continue;
    std::shared_ptr<ConfigClass> record = info->Create();
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const ConfigField* f = columns[c];
      if (!f) continue;
      static const std::string empty;
      // A row may be shorter than the header; its absent cells are read as empty text and go
      // through the same parsing.
      const std::string& text = c < row.cells.size() ? row.cells[c] : empty;
      Log::Info("============" + std::string(f->Name()) + "=========" + text);
      bool ok = true;
      switch (f->Type()) {
        case ConfigFieldType::String: f->Str(*record) = text; break;
        case ConfigFieldType::Int32: ok = ConfigClass::TryParseInt32(text, f->Int(*record)); break;
        case ConfigFieldType::Single: ok = ConfigClass::TryParseSingle(text, f->Single(*record)); break;
      }
      if (!ok) {
        // Records already built from earlier rows are dropped, so the caller gets either the whole
        // sheet or an error naming the cell.
        result.converted = false;
        result.list.clear();
        result.error = "sheet " + table.name + ", row " + std::to_string(row.number) + ", column " + ColumnName(c) +
                       " (" + std::string(f->Name()) + "): \"" + text + "\" is not " +
                       (f->Type() == ConfigFieldType::Int32 ? "a whole number (int32)" : "a decimal number (float)");
        return result;
      }
    }
    result.list.push_back(std::move(record));
  }
  return result;
}

}  // namespace fr
