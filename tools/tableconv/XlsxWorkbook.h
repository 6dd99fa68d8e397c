#pragma once
#include <string>
#include <vector>

#include "core/ConfigTable.h"

namespace fr {

// Reads the sheets of an Office Open XML workbook (.xlsx) as tables of cell texts, in sheet
// order. Handles shared and inline strings (rich-text runs joined, _xHHHH_ escapes decoded),
// numbers (shortest exact form: "1500", "0.25"), booleans ("TRUE"/"FALSE"), formula results,
// empty and missing cells, and cell references that skip columns or leave out the reference.
class XlsxWorkbook {
 public:
  static bool Load(const std::string& path, std::vector<ConfigTable>& sheets, std::string& error);
};

}  // namespace fr
