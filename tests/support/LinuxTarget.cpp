// The Linux build, run directly: a stand-in library is found through
// LD_LIBRARY_PATH, and the log recorder (log_recorder.c), preloaded into the
// program, notes each log entry's priority.
#include <regex>
#include <sstream>

#include "Target.h"

namespace test {
namespace {

// Exactly what the runner hands over.
std::vector<std::string> LinuxEffectiveEnvironment(const Target &, const Request &request) {
  return GivenEnvironment(request);
}

// The recorder's lines (log_recorder.c) begin with the record separator.
constexpr char kRecordLead[] = "\036log_recorder: ";

// syslog's copy on standard error names the process id; the recorder's lines
// are taken out.
std::string LinuxNormalisedLog(const std::string &log) {
  static const std::regex pid(R"(cgidemo\[\d+\]: )");
  static const std::regex record(std::string("(^|\n)") + kRecordLead + "[a-z]+\n");
  return std::regex_replace(std::regex_replace(log, record, "$1"), pid, "cgidemo: ");
}

std::vector<EntryType> LinuxLogTypes(const std::string &standardError) {
  std::vector<EntryType> types;
  std::istringstream in(standardError);
  for (std::string line; std::getline(in, line);) {
    if (line == std::string(kRecordLead) + "error")
      types.push_back(EntryType::Error);
    else if (line == std::string(kRecordLead) + "info")
      types.push_back(EntryType::Information);
  }
  return types;
}

// The documented form: the entry's leading CR LF dropped, an inner CR LF
// written as "; ", the same for both types.
std::string LinuxLogLine(const std::string &entry, EntryType) {
  std::string line = entry.starts_with("\r\n") ? entry.substr(2) : entry;
  for (std::size_t at; (at = line.find("\r\n")) != std::string::npos;) line.replace(at, 2, "; ");
  return "cgidemo: " + line + "\n";
}

}  // namespace

// The loader names a file that is no library with its folder.
const Platform kLinux = {
    .windows = false,
    .programFile = "cgidemo",
    .libraryFile = "libquenmark.so",
    .libraryPathVariable = "LD_LIBRARY_PATH",
    .missingLibraryReason = "cannot open shared object file: No such file or directory",
    .notALibraryReason = "file too short",
    .reasonNamesFolder = true,
    .logRecorder = CGIDEMO_LOG_RECORDER,
    .effectiveEnvironment = LinuxEffectiveEnvironment,
    .normalisedLog = LinuxNormalisedLog,
    .logTypes = LinuxLogTypes,
    .logLine = LinuxLogLine,
};

}  // namespace test
