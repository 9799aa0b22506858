// A Windows build under Wine. What differs from Windows by design is
// expected here: the environment Wine adds, Wine's loader texts, and the
// log, which is Wine's trace of each ReportEventW call on standard error.
#include <algorithm>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "Target.h"

namespace test {
namespace {

// A Unicode text as Wine's debug output writes it (wine_dbgstr_w): L"...",
// with C escapes and other characters as \ and four hex digits. The bytes
// of the entries are taken as Latin-1, which code page 1252 agrees with in
// what the tables use.
std::string WineDebugString(const std::string &text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "L\"";
  for (unsigned char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 0x20 || c >= 0x7f) {
          out += "\\00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// The request's environment and the run's entries, then the variables Wine
// adds of its own, as a probe program (environment_probe.c) started the
// same way lists them. Known environments are asked once.
std::vector<std::string> WineEffectiveEnvironment(const Target &, const Request &request) {
  const std::vector<std::string> given = GivenEnvironment(request);
  static std::mutex mutex;
  static std::map<std::vector<std::string>, std::vector<std::string>> known;
  const std::lock_guard<std::mutex> lock(mutex);
  auto found = known.find(given);
  if (found != known.end()) return found->second;
  Request probe;
  probe.environment = request.environment;
  probe.program = FixtureProgram("environment_probe.exe");
  const Response listed = Run(probe);
  std::vector<std::string> entries;
  for (std::size_t start = 0; start < listed.page.size();) {
    std::size_t end = listed.page.find('\0', start);
    if (end == std::string::npos) end = listed.page.size();
    entries.push_back(listed.page.substr(start, end - start));
    start = end + 1;
  }
  if (listed.exitStatus != 0 || entries.size() < given.size() ||
      !std::equal(given.begin(), given.end(), entries.begin()))
    throw std::runtime_error("Wine no longer hands a program its environment first and in order");
  return known.emplace(given, entries).first->second;
}

// Wine starts each line of its debug output with the thread's number.
std::string WineNormalisedLog(const std::string &log) {
  static const std::regex thread(R"((^|\n)[0-9a-f]+:)");
  return std::regex_replace(log, thread, "$1");
}

// An error entry is traced as "err:", an information entry as "trace:".
std::vector<EntryType> WineLogTypes(const std::string &log) {
  std::vector<EntryType> types;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.find("err:eventlog:ReportEventW") != std::string::npos)
      types.push_back(EntryType::Error);
    else if (line.find("trace:eventlog:ReportEventW") != std::string::npos)
      types.push_back(EntryType::Information);
  }
  return types;
}

std::string WineLogLine(const std::string &entry, EntryType type) {
  return std::string(type == EntryType::Error ? "err" : "trace") + ":eventlog:ReportEventW " + WineDebugString(entry) +
         "\n";
}

}  // namespace

// Wine's text for ERROR_MOD_NOT_FOUND (Windows says "The specified module
// could not be found."), and for ERROR_BAD_EXE_FORMAT, its "%1" filled with
// the file's name as the program loads it, which it gives without a folder.
const Platform kWindows = {
    .windows = true,
    .programFile = "cgidemo.exe",
    .libraryFile = "quenmark.dll",
    .libraryPathVariable = "",
    .missingLibraryReason = "Module not found.",
    .notALibraryReason = "Bad EXE format for quenmark.dll.",
    .reasonNamesFolder = false,
    .logRecorder = "",
    .effectiveEnvironment = WineEffectiveEnvironment,
    .normalisedLog = WineNormalisedLog,
    .logTypes = WineLogTypes,
    .logLine = WineLogLine,
};

}  // namespace test
