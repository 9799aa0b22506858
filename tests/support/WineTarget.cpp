// A Windows build under Wine. What differs from Windows by design is
// expected here: the environment Wine adds, Wine's loader texts, and the
// log, which is Wine's trace of each ReportEventW call on standard error.
#include "WineTarget.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <utility>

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

}  // namespace

WineTarget::WineTarget(std::string loader, std::string build, std::string prefix, Clock clock)
    : loader_(std::move(loader)), build_(std::move(build)), prefix_(std::move(prefix)), clock_(clock) {}

bool WineTarget::Windows() const { return true; }

std::string WineTarget::ProgramPath() const { return build_ + "/cgi-bin/cgidemo.exe"; }
std::string WineTarget::FixtureFolder(const std::string &name) const { return build_ + "/fixtures/" + name; }
std::string WineTarget::ProgramIn(const std::string &folder) const { return folder + "/cgidemo.exe"; }

std::string WineTarget::LibraryName() const { return "quenmark.dll"; }
// Wine's text for ERROR_MOD_NOT_FOUND (Windows says "The specified module
// could not be found.").
std::string WineTarget::MissingLibraryReason() const { return "Module not found."; }
// Wine's text for ERROR_BAD_EXE_FORMAT, its "%1" filled with the file's name
// as the program loads it.
std::string WineTarget::NotALibraryReason(const std::string &) const {
  return "quenmark.dll: Bad EXE format for quenmark.dll.";
}

// The program finds a stand-in library beside it: the fixture's folder holds
// a copy of the program.
std::vector<std::string> WineTarget::Command(const Request &request) const {
  const bool besideFixture = !request.fixture.empty() && request.program == ProgramPath();
  return {loader_, besideFixture ? ProgramIn(FixtureFolder(request.fixture)) : request.program};
}

// The prefix, and Wine's trace of the event log (the log entries) only.
std::vector<std::string> WineTarget::AddedEnvironment(const Request &) const {
  return {"WINEPREFIX=" + prefix_, "WINEDEBUG=-all,+eventlog"};
}

std::vector<std::string> WineTarget::ToolEnvironment() const { return {}; }

// The request's environment and the runner's entries, then the variables
// Wine adds of its own, as a probe program (environment_probe.c) started
// the same way lists them. Known environments are asked once.
std::vector<std::string> WineTarget::EffectiveEnvironment(const Request &request) const {
  const std::vector<std::string> given = GivenEnvironment(request);
  static std::mutex mutex;
  static std::map<std::vector<std::string>, std::vector<std::string>> known;
  const std::lock_guard<std::mutex> lock(mutex);
  auto found = known.find(given);
  if (found != known.end()) return found->second;
  Request probe;
  probe.environment = request.environment;
  probe.program = build_ + "/fixtures/environment_probe.exe";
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
std::string WineTarget::NormalisedLog(const std::string &log) const {
  static const std::regex thread(R"((^|\n)[0-9a-f]+:)");
  return std::regex_replace(log, thread, "$1");
}

// An error entry is traced as "err:", an information entry as "trace:".
std::vector<EntryType> WineTarget::LogTypes(const std::string &, const std::string &log) const {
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

std::string WineTarget::LogLine(const std::string &entry, EntryType type) const {
  return std::string(type == EntryType::Error ? "err" : "trace") + ":eventlog:ReportEventW " + WineDebugString(entry) +
         "\n";
}

// The prefix's set-up test (tests/windows/wine_prefix.sh) leaves its reason
// beside the prefix when the loader cannot start on this machine.
std::optional<std::string> WineTarget::CannotRunReason() const {
  std::ifstream note(prefix_ + ".cannot-run");
  if (!note) return std::nullopt;
  std::ostringstream reason;
  reason << note.rdbuf();
  return reason.str();
}

Clock WineTarget::RunClock() const { return clock_; }

}  // namespace test
