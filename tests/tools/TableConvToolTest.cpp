// Runs the tableconv program on fixture workbooks: openpyxl-made (inline strings), LibreOffice-
// made (shared strings) and hand-made ones for the corners of the format.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/nrbf/ConfigCodec.h"
#include "support/Launch.h"

namespace fs = std::filesystem;

namespace fr {
namespace {

using RunResult = fr::test::ToolRun;

// Each test runs the converter as a separate process inside its own scratch folder. Results are
// checked by having the same program print the written files with --dump, so most tests cover both
// writing and reading back.
class TableConvToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test name plus process id keeps tests that run in parallel processes out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("fr_tableconv_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    // Clears what an interrupted run with the same name and process id may have left, so that
    // checks for files that must not exist start from an empty folder.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string Quote(const fs::path& p) { return fr::test::Quote(p.string()); }
  static fs::path Fixture(const char* name) { return fs::path(FR_FIXTURES_DIR) / "tables" / name; }

  RunResult Run(const std::string& args) { return fr::test::RunTool("tools/tableconv/tableconv", args); }
  // Returns one string per printed line. Text after the last newline is dropped, and empty output
  // gives an empty vector. A failing exit code is recorded but does not stop the caller, which
  // then compares whatever was printed.
  std::vector<std::string> Dump(const fs::path& file) {
    RunResult r = Run("--dump " + Quote(file));
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = r.out.find('\n', start)) != std::string::npos; start = nl + 1)
      lines.push_back(r.out.substr(start, nl - start));
    return lines;
  }
  // A workbook made of the given parts, for shapes the fixture writers do not produce.
  fs::path MakeXlsx(const std::string& name, const std::vector<std::pair<std::string, std::string>>& parts) {
    fs::path path = dir_ / name;
    int err = 0;
    // ZIP_TRUNCATE discards the contents of an existing archive of that name, so the workbook
    // holds just the given parts.
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(z, nullptr);
    for (const auto& [part, text] : parts) {
      // The last argument, 0, leaves the buffer with the caller. libzip does not copy it and reads
      // it only in zip_close, so parts must stay alive until then; binding by reference in the
      // loop matters for the same reason.
      zip_source_t* src = zip_source_buffer(z, text.data(), text.size(), 0);
      EXPECT_GE(zip_file_add(z, part.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    // The archive is written to disk here, so errors in writing show up at this call and not while
    // parts are being added.
    EXPECT_EQ(zip_close(z), 0);
    return path;
  }

  fs::path dir_;
};

TEST_F(TableConvToolTest, ConvertsAnOpenpyxlWorkbookWithInlineStrings) {
  // The out folder does not exist yet, so this run also needs the tool to create it.
  RunResult r = Run(Quote(Fixture("openpyxl_tables.xlsx")) + " " + Quote(dir_ / "out"));
  ASSERT_EQ(r.code, 0) << r.err;
  // Standard output carries only the names of converted tables; notes and the cell log go to
  // standard error.
  EXPECT_EQ(r.out, "ConfigCar\nConfigNpcLine\nConfigQuest\n");
  // Sheets that match no table type are reported and skipped, and the run still ends with code 0.
  EXPECT_NE(r.err.find("the type is null  : Notes\n"), std::string::npos);
  EXPECT_NE(r.err.find("the type is null  : string_ui\n"), std::string::npos);
  EXPECT_NE(r.err.find("============maxspeed=========21.5\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "out/Notes.msconfig"));
  // Both "0" rows survive in sheet order, so a repeated id does not merge rows. Fractions,
  // negative numbers, accented letters and a tab must also come through unchanged.
  EXPECT_EQ(Dump(dir_ / "out/ConfigCar.msconfig"),
            (std::vector<std::string>{
                R"({"id":"0","name":"Yellow Cab","icon":"car_01","model":"1","txt":"The old reliable","maxspeed":20,"accel":3.5,"boost":2.25,"lv":1,"price":0,"stats":1})",
                R"({"id":"0","name":"Yellow Cab","icon":"car_01","model":"1","txt":"","maxspeed":21.5,"accel":3.75,"boost":2.5,"lv":2,"price":400,"stats":2})",
                R"({"id":"1","name":"Ünïcödé “cab”","icon":"car_02","model":"2","txt":"tab\there","maxspeed":-0.5,"accel":0.1,"boost":0.001,"lv":7,"price":1234.5,"stats":-3})"}));
  // Null and empty text stay different: num2 is null here, while the second Yellow Cab row has ""
  // for txt.
  EXPECT_EQ(Dump(dir_ / "out/ConfigNpcLine.msconfig"),
            (std::vector<std::string>{R"({"id":"npccar_01","num1":"1","num2":null,"map":"city_a"})",
                                      R"({"id":"npccar_01","num1":"2","num2":null,"map":"city_b"})"}));
  // Dump also expects exit code 0, so a table without rows must still produce a readable file.
  EXPECT_TRUE(Dump(dir_ / "out/ConfigQuest.msconfig").empty());
}

TEST_F(TableConvToolTest, ConvertsALibreOfficeWorkbookWithSharedStrings) {
  RunResult r = Run("--quiet " + Quote(Fixture("libreoffice_quests.xlsx")) + " " + Quote(dir_));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "ConfigQuest\n");
  EXPECT_EQ(r.err, "") << "--quiet keeps the cell log off";
  // Goals and rewards such as "1,0,1" and "0,150|1,2" stay single strings; the converter does not
  // split them.
  EXPECT_EQ(Dump(dir_ / "ConfigQuest.msconfig"),
            (std::vector<std::string>{
                R"({"id":"1","type":"0","type2":"1,0,1","icon":"quest_stage","name":"First fare","txt":"Finish any stage, once","reward":"0,150|1,2","front":"0","source":"1"})",
                R"({"id":"2","type":"0","type2":"3,2,5","icon":"quest_crash","name":"","txt":"Knock 5 small cars flying — “boom”","reward":"0,300","front":"1","source":"1"})",
                R"({"id":"3","type":"1","type2":"4,0,1","icon":"quest_car","name":"Tune-up","txt":"","reward":"1,1","front":"0","source":"2"})"}));
}

TEST_F(TableConvToolTest, ABadNumberStopsTheWholeWorkbook) {
  RunResult r = Run("--quiet " + Quote(Fixture("openpyxl_bad_number.xlsx")) + " " + Quote(dir_ / "out"));
  EXPECT_EQ(r.code, 1);
  // The message has to lead the table's editor to the cell: sheet, row, column letter, field name
  // and the offending text.
  EXPECT_NE(r.err.find("sheet ConfigCar, row 3, column C (maxspeed): \"fast\" is not a decimal number (float)"),
            std::string::npos)
      << r.err;
  // A different table from the one with the bad cell is checked too, because output may start only
  // after all tables have converted.
  EXPECT_FALSE(fs::exists(dir_ / "out/ConfigNpcLine.msconfig")) << "nothing is written when a table fails";
  EXPECT_FALSE(fs::exists(dir_ / "out/ConfigCar.msconfig"));
}

TEST_F(TableConvToolTest, ReadsTheCornersOfTheFormat) {
  // Prefixed element names, the workbook found through the package relationships, an absolute
  // sheet target, rich-text and escaped shared strings, booleans, formula text, numbers in
  // long forms, cells without references and references that skip columns.
  const std::string ns = R"( xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
  // Binds the r prefix used by the sheet's r:id attribute, which is matched with an entry in the
  // workbook's relationships.
  const std::string rel = R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";
  // The path to the data is _rels/.rels to book/wb.xml, then id rS to /book/sheets/one.xml. The
  // target strings.xml has no leading slash and so is resolved against the book folder. In the
  // header row, C1 comes after D1, so columns must follow the references and not the order of the
  // cells.
  fs::path book = MakeXlsx(
      "corners.xlsx",
      {{"_rels/.rels",
        R"(<Relationships><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="book/wb.xml"/></Relationships>)"},
       {"book/wb.xml", "<x:workbook" + ns + rel + R"(><x:sheets><x:sheet name="ConfigNpcLine" sheetId="1" r:id="rS"/></x:sheets></x:workbook>)"},
       {"book/_rels/wb.xml.rels",
        R"(<Relationships><Relationship Id="rT" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="strings.xml"/><Relationship Id="rS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/book/sheets/one.xml"/></Relationships>)"},
       {"book/strings.xml",
        "<x:sst" + ns +
            R"(><x:si><x:t>id</x:t></x:si><x:si><x:r><x:rPr/><x:t>num</x:t></x:r><x:r><x:t xml:space="preserve">1</x:t></x:r><x:rPh><x:t>ignored</x:t></x:rPh></x:si><x:si><x:t>line_x000D__x000A_two_x005F_x0041_</x:t></x:si><x:si><x:t xml:space="preserve"> </x:t></x:si></x:sst>)"},
       {"book/sheets/one.xml",
        "<x:worksheet" + ns +
            R"(><x:sheetData>
<x:row><x:c t="s"><x:v>0</x:v></x:c><x:c t="s"><x:v>1</x:v></x:c><x:c r="D1" t="inlineStr"><x:is><x:t>map</x:t></x:is></x:c><x:c r="C1" t="str"><x:v>num2</x:v></x:c></x:row>
<x:row r="3"><x:c r="A3" t="s"><x:v>2</x:v></x:c><x:c r="B3"><x:v>2.50</x:v></x:c><x:c t="b"><x:v>1</x:v></x:c><x:c r="D3" t="s"><x:v>3</x:v></x:c></x:row>
<x:row r="5"><x:c r="A5"><x:v>1E3</x:v></x:c><x:c r="B5" t="n"><x:v>0.30000000000000004</x:v></x:c><x:c r="C5" t="b"><x:v>0</x:v></x:c><x:c r="D5"><x:f>A5</x:f><x:v>-7</x:v></x:c></x:row>
<x:row r="6"><x:c r="D6"/></x:row>
</x:sheetData></x:worksheet>)"}});
  RunResult r = Run("--quiet " + Quote(book) + " " + Quote(dir_));
  ASSERT_EQ(r.code, 0) << r.err;
  // In row 3, _x000D_ and _x000A_ become \r and \n, while _x005F_ becomes an underscore that must
  // not start another escape, leaving _x0041_ as text. The cell after B3 has no reference and
  // falls into column C. In row 5, 1E3 becomes "1000" and the formula cell gives its stored value
  // -7. Row 6 has only an empty cell and yields no record.
  EXPECT_EQ(Dump(dir_ / "ConfigNpcLine.msconfig"),
            (std::vector<std::string>{R"({"id":"line\r\ntwo_x0041_","num1":"2.5","num2":"TRUE","map":" "})",
                                      R"({"id":"1000","num1":"0.30000000000000004","num2":"FALSE","map":"-7"})"}));
}

TEST_F(TableConvToolTest, BrokenInputsFailWithAMessage) {
  // The temporary stream is destroyed at the end of the statement, so the text is on disk before
  // the tool starts.
  std::ofstream(dir_ / "not.xlsx") << "plain text";
  RunResult r = Run(Quote(dir_ / "not.xlsx") + " " + Quote(dir_));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("cannot open workbook"), std::string::npos) << r.err;

  // This workbook has no _rels/.rels, so the tool must find xl/workbook.xml without it to reach
  // the faulty cell. The reference "1A" has its digits before its letter.
  fs::path book = MakeXlsx("bad_ref.xlsx",
                           {{"xl/workbook.xml", R"(<workbook><sheets><sheet name="ConfigNpcLine" r:id="a"/></sheets></workbook>)"},
                            {"xl/_rels/workbook.xml.rels", R"(<Relationships><Relationship Id="a" Target="s.xml"/></Relationships>)"},
                            {"xl/s.xml", R"(<worksheet><sheetData><row r="1"><c r="1A"><v>1</v></c></row></sheetData></worksheet>)"}});
  r = Run(Quote(book) + " " + Quote(dir_));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("bad cell reference \"1A\""), std::string::npos) << r.err;

  // The explicit length is needed because the text begins with a zero byte; without it the string
  // would be empty. Five bytes are written, so reading stops at offset 5, the position the message
  // names.
  std::ofstream(dir_ / "broken.msconfig", std::ios::binary) << std::string("\0\1\0\0\0", 5);
  r = Run("--dump " + Quote(dir_ / "broken.msconfig"));
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("offset 5: expected the header id"), std::string::npos) << r.err;

  r = Run("--bogus");
  // Wrong usage ends with code 2, which sets it apart from code 1 for input that cannot be
  // processed.
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("usage: tableconv"), std::string::npos);
}

}  // namespace
}  // namespace fr
