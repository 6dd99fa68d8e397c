/*
 * Reads an xlsx workbook into one ConfigTable per sheet, with each cell held as text. Load opens
 * the zip package, follows its relationship parts to the workbook, the shared strings and the
 * sheets, and lets ReadSheet turn each sheet's XML into rows. Shared strings are read before any
 * sheet, because cells refer to them by position. Failures put a message in error and come back as
 * false through Load, which stops at the first one; sheets finished by then stay in the output.
 */
#include "XlsxWorkbook.h"

#include <zip.h>

#include <charconv>
#include <cstring>
#include <pugixml.hpp>

#include "core/TableConverter.h"

namespace fr {

namespace {

constexpr std::size_t kMaxPart = 256u << 20;  // no sheet of ours comes near; a zip bomb would
constexpr std::size_t kMaxColumns = 16384;    // XFD, the last spreadsheet column
constexpr long kMaxRow = 1048576;

// Owns the zip handle from construction to destruction, which is why copying is disabled: two
// copies would release it twice. Check Ok before calling Has or Read.
class ZipArchive {
 public:
  explicit ZipArchive(const std::string& path) {
    int err = 0;
    zip_ = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!zip_) {
      zip_error_t ze;
      zip_error_init_with_code(&ze, err);
      // The text returned here belongs to ze, so it is copied into error_ before ze is released.
      error_ = zip_error_strerror(&ze);
      zip_error_fini(&ze);
    }
  }
  ~ZipArchive() {
    // Discard closes the archive without trying to write anything back, which suits a handle
    // opened only for reading.
    if (zip_) zip_discard(zip_);
  }
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  bool Ok() const { return zip_ != nullptr; }
  const std::string& Error() const { return error_; }
  bool Has(const std::string& name) const {
    zip_stat_t st;
    return zip_stat(zip_, name.c_str(), 0, &st) == 0;
  }
  // The whole uncompressed part, or false with `error` set.
  bool Read(const std::string& name, std::string& out, std::string& error) const {
    zip_file_t* f = zip_fopen(zip_, name.c_str(), 0);
    if (!f) {
      error = "the workbook has no part " + name;
      return false;
    }
    out.clear();
    char buf[1 << 16];
    for (;;) {
      zip_int64_t n = zip_fread(f, buf, sizeof buf);
      if (n < 0) {
        error = "cannot read part " + name + ": " + zip_file_strerror(f);
        zip_fclose(f);
        return false;
      }
      if (n == 0) break;
      // Counts the bytes really unpacked, not the size the archive declares, and tests before
      // appending, so out never grows past kMaxPart.
      if (out.size() + static_cast<std::size_t>(n) > kMaxPart) {
        error = "part " + name + " is larger than 256 MiB";
        zip_fclose(f);
        return false;
      }
      out.append(buf, static_cast<std::size_t>(n));
    }
    zip_fclose(f);
    return true;
  }

 private:
  zip_t* zip_ = nullptr;
  std::string error_;
};

// Element and attribute names without their namespace prefix ("x:row" -> "row").
std::string_view Local(const char* name) {
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

// Returns an empty node when there is no match. pugixml accepts calls on an empty node, so lookups
// can be chained, as in Child(Child(doc, "worksheet"), "sheetData"), and checked once at the end
// or simply loop over nothing.
pugi::xml_node Child(pugi::xml_node n, std::string_view local) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && Local(c.name()) == local) return c;
  return {};
}

bool Parse(const std::string& text, const std::string& part, pugi::xml_document& doc, std::string& error) {
  // The extra flag keeps text made only of spaces when it is an element's sole content, so a cell
  // holding one space is not read as empty. load_buffer works on its own copy, which lets Load
  // reuse one string for part after part while the workbook document is still in use.
  pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!r) {
    error = "part " + part + " is not valid XML (" + r.description() + " at byte " + std::to_string(r.offset) + ")";
    return false;
  }
  return true;
}

// "xl" + "worksheets/sheet1.xml" -> "xl/worksheets/sheet1.xml"; absolute targets start at the root.
std::string ResolvePart(const std::string& baseDir, std::string target) {
  std::string path = target.rfind('/', 0) == 0 ? target.substr(1) : (baseDir.empty() ? target : baseDir + "/" + target);
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string seg = path.substr(start, end - start);
    // A step up at the root is ignored, so the result stays inside the package: "xl" with
    // "../../a.xml" gives "a.xml".
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

// Without a slash the result is empty, which ResolvePart takes as the package root.
std::string DirOf(const std::string& part) {
  std::size_t slash = part.rfind('/');
  return slash == std::string::npos ? "" : part.substr(0, slash);
}

// The relationships of a part sit in a _rels folder beside it: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels".
std::string RelsOf(const std::string& part) {
  std::size_t slash = part.rfind('/');
  std::string dir = slash == std::string::npos ? "" : part.substr(0, slash + 1);
  return dir + "_rels/" + part.substr(slash == std::string::npos ? 0 : slash + 1) + ".rels";
}

bool EndsWith(std::string_view s, std::string_view tail) {
  // The size test must come first, since the subtraction would wrap round for a shorter string.
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Three bytes are enough because Unescape passes at most four hex digits, up to 0xFFFF. 0xE9
// becomes C3 A9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Spreadsheet text escapes characters XML cannot hold as _xHHHH_ (and a literal "_x" as _x005F_).
std::string Unescape(std::string_view s) {
  if (s.find("_x") == std::string_view::npos) return std::string(s);
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    // An escape is exactly seven characters, and from_chars has to stop on the closing underscore,
    // so all four digits must be hex; anything else is copied as it stands. Decoded text is not
    // scanned again: "_x005F_x000D_" gives the literal "_x000D_", not a carriage return.
    if (i + 7 <= s.size() && s[i] == '_' && s[i + 1] == 'x' && s[i + 6] == '_' &&
        std::from_chars(s.data() + i + 2, s.data() + i + 6, cp, 16).ptr == s.data() + i + 6) {
      AppendUtf8(out, cp);
      i += 7;
    } else {
      out += s[i++];
    }
  }
  return out;
}

// Text of a shared string item or an inline string: its own <t> or the <t> of its runs,
// leaving out phonetic runs.
std::string RichText(pugi::xml_node si) {
  std::string out;
  for (pugi::xml_node c = si.first_child(); c; c = c.next_sibling()) {
    std::string_view n = Local(c.name());
    if (n == "t") {
      out += c.child_value();
    } else if (n == "r") {
      pugi::xml_node t = Child(c, "t");
      if (t) out += t.child_value();
    }
  }
  return Unescape(out);
}

// Numbers are written in their shortest exact form, the way the spreadsheet shows them
// ("1500", "0.3"), whatever digits the writer stored.
std::string NumberText(std::string_view v) {
  double d = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  // Text that is not a number from start to end is returned unchanged, including the empty value
  // of a cell that has only formatting. "1.5E3" becomes "1500", and "0.29999999999999999" becomes
  // "0.3".
  if (ec != std::errc() || end != v.data() + v.size()) return std::string(v);
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, res.ptr);
}

// "BC12" -> column 54 (0-based), row 12; false when it is not a cell reference.
bool ParseRef(std::string_view ref, std::size_t& col, long& row) {
  std::size_t i = 0, c = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
    // Letters count from 1, with no zero digit, so AA follows Z. BC is 2 * 26 + 3 = 55, and taking
    // off one below gives 54.
    c = c * 26 + static_cast<std::size_t>(ref[i] - 'A' + 1);
    // Tested after each letter, so a long run of letters stops here before c can overflow.
    if (c > kMaxColumns) return false;
    ++i;
  }
  if (i == 0) return false;
  long r = 0;
  auto [end, ec] = std::from_chars(ref.data() + i, ref.data() + ref.size(), r);
  if (ec != std::errc() || end != ref.data() + ref.size() || r < 1 || r > kMaxRow) return false;
  // The outputs are set only once the whole reference is accepted; on false they keep their old
  // values.
  col = c - 1;
  row = r;
  return true;
}

bool ReadSheet(const pugi::xml_document& doc, const std::vector<std::string>& shared, ConfigTable& table,
               std::string& error) {
  pugi::xml_node data = Child(Child(doc, "worksheet"), "sheetData");
  long lastRow = 0;
  for (pugi::xml_node row = data.first_child(); row; row = row.next_sibling()) {
    if (Local(row.name()) != "row") continue;
    ConfigTableRow out;
    // The row number may be left out, in which case the row follows the one before it.
    long number = lastRow + 1;
    if (pugi::xml_attribute r = row.attribute("r")) {
      long long n = r.as_llong(0);
      // An unusable number becomes 0, which is never above lastRow, so it ends in the same error
      // as a repeated or backward row.
      number = n > 0 && n <= kMaxRow ? static_cast<long>(n) : 0;
      if (number <= lastRow) {
        error = "sheet " + table.name + ": bad or out-of-order row number \"" + r.value() + "\"";
        return false;
      }
    }
    lastRow = number;
    // Rows missing from the sheet are not filled in, so a row's place in the table can differ from
    // its number, which is kept here.
    out.number = static_cast<int>(number);
    std::size_t nextCol = 0;
    for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
      if (Local(c.name()) != "c") continue;
      // A cell without a reference takes the column after the previous cell.
      std::size_t col = nextCol;
      if (pugi::xml_attribute r = c.attribute("r")) {
        long refRow = 0;
        // The row in the reference has to agree with the row element around it, so B7 inside row 8
        // is refused.
        if (!ParseRef(r.value(), col, refRow) || refRow != number) {
          error = "sheet " + table.name + ", row " + std::to_string(number) + ": bad cell reference \"" + r.value() + "\"";
          return false;
        }
      }
      // ParseRef already limits written references; this catches cells whose column was only
      // counted on.
      if (col >= kMaxColumns) {
        error = "sheet " + table.name + ", row " + std::to_string(number) + ": too many columns";
        return false;
      }
      nextCol = col + 1;
      std::string_view type = c.attribute("t").value();
      std::string v = Child(c, "v").child_value();
      std::string text;
      if (type == "s") {
        std::size_t index = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), index);
        // The index has to be a whole number and within the table. An empty value fails here too,
        // so a broken cell is reported with its place instead of reading as blank.
        if (ec != std::errc() || end != v.data() + v.size() || index >= shared.size()) {
          error = "sheet " + table.name + ", row " + std::to_string(number) + ", column " +
                  TableConverter::ColumnName(col) + ": shared string index \"" + v + "\" is out of range";
          return false;
        }
        text = shared[index];
      } else if (type == "inlineStr") {
        text = RichText(Child(c, "is"));
      } else if (type == "b") {
        text = v.empty() ? "" : (v == "0" ? "FALSE" : "TRUE");
      } else if (type == "str" || type == "e" || type == "d") {
        text = Unescape(v);
      } else {
        // Cells without a type are numbers, and so is "n"; other types not named above are also
        // handled here.
        text = NumberText(v);
      }
      // Grows the row only when needed, so columns skipped in the sheet remain empty cells. A
      // column given twice keeps the later text.
      if (out.cells.size() <= col) out.cells.resize(col + 1);
      out.cells[col] = std::move(text);
    }
    table.rows.push_back(std::move(out));
  }
  return true;
}

struct Relationship {
  std::string type, target;
};

bool ReadRels(const ZipArchive& zip, const std::string& part, std::vector<std::pair<std::string, Relationship>>& rels,
              std::string& error) {
  // A missing relationship part counts as having no relationships and is not an error, so Load can
  // fall back on the usual part names.
  if (!zip.Has(part)) return true;
  std::string text;
  pugi::xml_document doc;
  if (!zip.Read(part, text, error) || !Parse(text, part, doc, error)) return false;
  for (pugi::xml_node r = Child(doc, "Relationships").first_child(); r; r = r.next_sibling())
    if (Local(r.name()) == "Relationship")
      rels.push_back({r.attribute("Id").value(), {r.attribute("Type").value(), r.attribute("Target").value()}});
  return true;
}

}  // namespace

bool XlsxWorkbook::Load(const std::string& path, std::vector<ConfigTable>& sheets, std::string& error) {
  sheets.clear();
  ZipArchive zip(path);
  if (!zip.Ok()) {
    error = "cannot open workbook " + path + ": " + zip.Error();
    return false;
  }
  // The package's own relationships say where the workbook part is.
  std::string workbookPart = "xl/workbook.xml";
  std::vector<std::pair<std::string, Relationship>> rootRels, wbRels;
  if (!ReadRels(zip, "_rels/.rels", rootRels, error)) return false;
  // Only the end of the type is compared, because the strict and transitional forms of the format
  // use different prefixes before it. If none matches, the usual path set above stays in force.
  for (const auto& [id, rel] : rootRels)
    if (EndsWith(rel.type, "/officeDocument")) workbookPart = ResolvePart("", rel.target);
  std::string text;
  pugi::xml_document wb;
  if (!zip.Read(workbookPart, text, error) || !Parse(text, workbookPart, wb, error)) return false;
  if (!ReadRels(zip, RelsOf(workbookPart), wbRels, error)) return false;
  const std::string baseDir = DirOf(workbookPart);

  std::vector<std::string> shared;
  std::string sharedPart;
  for (const auto& [id, rel] : wbRels)
    if (EndsWith(rel.type, "/sharedStrings")) sharedPart = ResolvePart(baseDir, rel.target);
  // Falls back on the usual name when no relationship points to the strings. A workbook may have
  // none at all; shared then stays empty, and a cell that refers to it is reported by ReadSheet.
  if (sharedPart.empty() && zip.Has(baseDir + "/sharedStrings.xml")) sharedPart = baseDir + "/sharedStrings.xml";
  if (!sharedPart.empty()) {
    pugi::xml_document doc;
    if (!zip.Read(sharedPart, text, error) || !Parse(text, sharedPart, doc, error)) return false;
    // Every si adds an entry, even one without text, since skipping it would shift the index of
    // all the strings after it.
    for (pugi::xml_node si = Child(doc, "sst").first_child(); si; si = si.next_sibling())
      if (Local(si.name()) == "si") shared.push_back(RichText(si));
  }

  for (pugi::xml_node s = Child(Child(wb, "workbook"), "sheets").first_child(); s; s = s.next_sibling()) {
    if (Local(s.name()) != "sheet") continue;
    ConfigTable table;
    table.name = s.attribute("name").value();
    std::string relId;
    // The relationship id is the attribute named id with a namespace prefix, usually r:id. The
    // prefix can be another one, so only its presence is tested.
    for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute())
      if (std::strchr(a.name(), ':') && Local(a.name()) == "id") relId = a.value();
    std::string part;
    for (const auto& [id, rel] : wbRels)
      if (id == relId) part = ResolvePart(baseDir, rel.target);
    // Reached when the sheet has no relationship id, or one that the workbook's relationships do
    // not list.
    if (part.empty()) {
      error = "sheet " + table.name + " has no part in the workbook";
      return false;
    }
    pugi::xml_document doc;
    if (!zip.Read(part, text, error) || !Parse(text, part, doc, error) || !ReadSheet(doc, shared, table, error)) return false;
    sheets.push_back(std::move(table));
  }
  return true;
}

}  // namespace fr
