// tableconv: the offline table converter.
//   tableconv [--quiet] WORKBOOK.xlsx OUTDIR   converts every sheet named after a record class
//                                              into OUTDIR/<sheet>.msconfig
//   tableconv --dump FILE.msconfig             prints the records as JSON lines
// The conversion log goes to stderr (--quiet keeps only warnings and errors); the names of
// the converted tables go to stdout, one per line. Exit status 1 on any error, and then no
// file is written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ConfigJson.h"
#include "XlsxWorkbook.h"
#include "core/TableConverter.h"
#include "core/nrbf/ConfigCodec.h"
#include "platform/Log.h"

namespace fs = std::filesystem;
using fr::Log;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: tableconv [--quiet] WORKBOOK.xlsx OUTDIR\n"
               "       tableconv --dump FILE.msconfig\n");
  return 2;
}

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Written beside the target and renamed over it, so a reader never sees half a file.
bool WriteFile(const fs::path& path, const std::vector<std::uint8_t>& data) {
  fs::path tmp = path;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  return !ec;
}

int Dump(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(path, bytes)) {
    Log::Error("cannot read " + path);
    return 1;
  }
  fr::ConfigDecodeResult r = fr::ConfigCodec::DeserializeObj(bytes);
  if (!r) {
    Log::Error(path + ": " + (r.error.empty() ? std::string("empty file") : r.error));
    return 1;
  }
  for (const auto& record : *r.list) std::printf("%s\n", fr::ConfigJson::ToJsonLine(*record).c_str());
  return 0;
}

// Converts every table of the workbook; returns the names of the converted tables, each
// followed by "\n", or sets `failed`.
std::string LoadData(const std::string& workbook, const fs::path& outDir, bool& failed) {
  failed = true;
  std::vector<fr::ConfigTable> tables;
  std::string error;
  if (!fr::XlsxWorkbook::Load(workbook, tables, error)) {
    Log::Error(error);
    return "";
  }
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  std::string names;
  for (const fr::ConfigTable& table : tables) {
    Log::Info(table.name);
    fr::TableConvertResult r = fr::TableConverter::HandleATable(table);
    if (!r.error.empty()) {
      Log::Error(workbook + ": " + r.error);
      return "";
    }
    if (!r.converted) continue;
    files.emplace_back(table.name + ".msconfig", fr::ConfigCodec::SerializeObj(r.list));
    names += table.name + "\n";
  }
  std::error_code ec;
  fs::create_directories(outDir, ec);
  for (const auto& [name, bytes] : files) {
    if (!WriteFile(outDir / name, bytes)) {
      Log::Error("cannot write " + (outDir / name).string());
      return "";
    }
  }
  failed = false;
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--dump") return Dump(args[1]);
  bool quiet = !args.empty() && args[0] == "--quiet";
  if (quiet) args.erase(args.begin());
  if (args.size() != 2 || args[0].rfind("--", 0) == 0) return Usage();
  int sink = -1;
  if (quiet) {
    Log::SetStderr(false);
    sink = Log::AddSink([](fr::LogLevel level, const std::string& line) {
      if (level != fr::LogLevel::Info) std::fprintf(stderr, "%s\n", line.c_str());
    });
  }
  bool failed = false;
  std::string names = LoadData(args[0], args[1], failed);
  if (sink >= 0) Log::RemoveSink(sink);
  if (failed) return 1;
  std::fputs(names.c_str(), stdout);
  return 0;
}
