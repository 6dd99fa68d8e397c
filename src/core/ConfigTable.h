#pragma once
#include <string>
#include <vector>

namespace fr {

// One row of a spreadsheet table: its row number as the spreadsheet shows it (1 = first) and
// the text of each cell by column (A = 0); missing cells are empty texts.
struct ConfigTableRow {
  int number = 0;
  std::vector<std::string> cells;
};

// One sheet of a workbook as the table converter sees it. rows[0] holds the field names.
struct ConfigTable {
  std::string name;
  std::vector<ConfigTableRow> rows;
};

}  // namespace fr
