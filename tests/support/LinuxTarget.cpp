// The Linux build, run directly; a stand-in library is found through
// LD_LIBRARY_PATH, and the log recorder (log_recorder.c), preloaded into the
// program, notes each log entry's priority.
#include "LinuxTarget.h"

#include <regex>
#include <sstream>

namespace test {

bool LinuxTarget::Windows() const { return false; }

std::string LinuxTarget::ProgramPath() const { return CGIDEMO_PROGRAM; }
std::string LinuxTarget::FixtureFolder(const std::string &name) const {
  return std::string(CGIDEMO_FIXTURES) + "/" + name;
}
std::string LinuxTarget::ProgramIn(const std::string &folder) const { return folder + "/cgidemo"; }

std::string LinuxTarget::LibraryName() const { return "libquenmark.so"; }
std::string LinuxTarget::MissingLibraryReason() const {
  return "cannot open shared object file: No such file or directory";
}
// The loader names the file.
std::string LinuxTarget::NotALibraryReason(const std::string &fixture) const {
  return FixtureFolder(fixture) + "/libquenmark.so: file too short";
}

std::vector<std::string> LinuxTarget::Command(const Request &request) const { return {request.program}; }

std::vector<std::string> LinuxTarget::AddedEnvironment(const Request &request) const {
  if (request.fixture.empty()) return {};
  return {"LD_LIBRARY_PATH=" + FixtureFolder(request.fixture)};
}

// The recorder takes this entry out of the environment as the program
// starts, so the page never lists it.
std::vector<std::string> LinuxTarget::ToolEnvironment() const { return {"LD_PRELOAD=" CGIDEMO_LOG_RECORDER}; }

// Exactly what the runner hands over: LD_LIBRARY_PATH for a fixture comes
// last, so listings can be predicted.
std::vector<std::string> LinuxTarget::EffectiveEnvironment(const Request &request) const {
  return GivenEnvironment(request);
}

// syslog's copy on standard error names the process id.
std::string LinuxTarget::NormalisedLog(const std::string &log) const {
  static const std::regex pid(R"(cgidemo\[\d+\]: )");
  return std::regex_replace(log, pid, "cgidemo: ");
}

std::vector<EntryType> LinuxTarget::LogTypes(const std::string &recorded, const std::string &) const {
  std::vector<EntryType> types;
  std::istringstream in(recorded);
  for (std::string line; std::getline(in, line);) {
    if (line == "error")
      types.push_back(EntryType::Error);
    else if (line == "info")
      types.push_back(EntryType::Information);
  }
  return types;
}

// The documented form: the entry's leading CR LF dropped, an inner CR LF
// written as "; ", the same for both types.
std::string LinuxTarget::LogLine(const std::string &entry, EntryType) const {
  std::string line = entry.starts_with("\r\n") ? entry.substr(2) : entry;
  for (std::size_t at; (at = line.find("\r\n")) != std::string::npos;) line.replace(at, 2, "; ");
  return "cgidemo: " + line + "\n";
}

std::optional<std::string> LinuxTarget::CannotRunReason() const { return std::nullopt; }

Clock LinuxTarget::RunClock() const { return Clock::Faked; }

}  // namespace test
