#include "ProgramRun.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace test {
namespace {

std::string ReadWhole(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/cgidemo-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  std::string File(const char *name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The value of a setting from the test's environment; empty when unset.
std::string Setting(const char *name) {
  const char *value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool UnderWine() { return Setting("CGIDEMO_WINE") == "1"; }

// Wine starts each line of its debug output with the thread's number.
std::string NormalisedLog(const std::string &log) {
  if (UnderWine()) {
    static const std::regex thread(R"((^|\n)[0-9a-f]+:)");
    return std::regex_replace(log, thread, "$1");
  }
  static const std::regex pid(R"(cgidemo\[\d+\]: )");
  return std::regex_replace(log, pid, "cgidemo: ");
}

// What the runner adds to a request's environment.
std::vector<std::string> SpawnEnvironment(const Request &request) {
  std::vector<std::string> environment = request.environment;
  if (UnderWine()) {
    environment.push_back("WINEPREFIX=" + std::string(CGIDEMO_WINE_PREFIX));
    environment.push_back("WINEDEBUG=-all,+eventlog");
  } else if (!request.fixture.empty()) {
    environment.push_back("LD_LIBRARY_PATH=" + FixtureFolder(request.fixture));
  }
  return environment;
}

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

// valgrind writes its report to this descriptor, opened for it on a file. (A
// file it opens itself would take the lowest free descriptor, which is
// standard output when the request closes that.)
constexpr int kValgrindReportFd = 100;

// valgrind's command line in front of the program's. Every leak kind counts,
// less the blocks the suppressions name (see valgrind.supp).
std::vector<std::string> ValgrindCommand() {
  if (std::string(CGIDEMO_VALGRIND_PROGRAM).empty()) throw std::runtime_error("valgrind was not found at configure time");
  return {CGIDEMO_VALGRIND_PROGRAM, "--tool=memcheck", "--leak-check=full", "--errors-for-leak-kinds=all",
          "--show-leak-kinds=all", "--error-exitcode=99", "--suppressions=" CGIDEMO_VALGRIND_SUPPRESSIONS,
          "--log-fd=" + std::to_string(kValgrindReportFd)};
}

// valgrind adds LD_PRELOAD with its own libraries as the environment's last
// entry; the listing shows it as one line.
std::string WithoutValgrindEntry(const std::string &page) {
  static const std::regex entry(R"(\nLD_PRELOAD=[^\n<]*vgpreload_[^\n<]*<br>\n)");
  return std::regex_replace(page, entry, "\n", std::regex_constants::format_first_only);
}

// The log recorder (log_recorder.c) writes each entry's priority here.
constexpr int kLogRecordFd = 101;

// Each entry's type: from the recorder's lines on Linux, from the kind of
// each ReportEventW trace under Wine.
std::vector<EntryType> LogTypes(const std::string &recorded, const std::string &log) {
  std::vector<EntryType> types;
  std::istringstream in(UnderWine() ? log : recorded);
  for (std::string line; std::getline(in, line);) {
    if (UnderWine() ? line.find("err:eventlog:ReportEventW") != std::string::npos : line == "error")
      types.push_back(EntryType::Error);
    else if (UnderWine() ? line.find("trace:eventlog:ReportEventW") != std::string::npos : line == "info")
      types.push_back(EntryType::Information);
  }
  return types;
}

// Writes body to the pipe in pieces with a pause after each, then closes it.
void WriteInPieces(int writer, const std::string &body, std::size_t piece) {
  // A program that stops reading early makes the write fail with EPIPE;
  // the signal is blocked so that it does not end the test.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  for (std::size_t done = 0; done < body.size();) {
    const std::size_t length = std::min(piece, body.size() - done);
    const ssize_t n = write(writer, body.data() + done, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
    if (static_cast<std::size_t>(n) == length) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  close(writer);
}

// Reads count bytes (fewer if the writer ends first) and closes the pipe.
std::string ReadThenLeave(int reader, std::size_t count) {
  std::string taken;
  char chunk[4096];
  while (taken.size() < count) {
    ssize_t n = read(reader, chunk, std::min(sizeof chunk, count - taken.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    taken.append(chunk, static_cast<std::size_t>(n));
  }
  close(reader);
  return taken;
}

}  // namespace

bool UnderValgrind() {
  const char *setting = std::getenv("CGIDEMO_VALGRIND");
  return setting != nullptr && std::string(setting) == "1";
}

bool WindowsBuild() { return UnderWine(); }

std::string ProgramPath() {
  return UnderWine() ? std::string(CGIDEMO_WINDOWS_BUILD) + "/cgi-bin/cgidemo.exe" : CGIDEMO_PROGRAM;
}
std::string FixtureFolder(const std::string &name) {
  return (UnderWine() ? std::string(CGIDEMO_WINDOWS_BUILD) + "/fixtures" : std::string(CGIDEMO_FIXTURES)) + "/" + name;
}
std::string ProgramIn(const std::string &folder) { return folder + (UnderWine() ? "/cgidemo.exe" : "/cgidemo"); }

std::string LibraryName() { return UnderWine() ? "quenmark.dll" : "libquenmark.so"; }
std::string MissingLibraryReason() {
  // Wine's text for ERROR_MOD_NOT_FOUND (Windows says "The specified module
  // could not be found.").
  return UnderWine() ? "Module not found." : "cannot open shared object file: No such file or directory";
}

std::string NotALibraryReason(const std::string &fixture) {
  // Wine's text for ERROR_BAD_EXE_FORMAT, whose "%1" the program keeps as it
  // stands; the Linux loader names the file.
  if (UnderWine()) return "quenmark.dll: Bad EXE format for %1.";
  return FixtureFolder(fixture) + "/libquenmark.so: file too short";
}

std::vector<std::string> EffectiveEnvironment(const Request &request) {
  std::vector<std::string> given = SpawnEnvironment(request);
  if (!UnderWine()) return given;
  // The probe lists its environment block; Wine's own variables follow what
  // it was given. Known environments are asked once.
  static std::mutex mutex;
  static std::map<std::vector<std::string>, std::vector<std::string>> known;
  const std::lock_guard<std::mutex> lock(mutex);
  auto found = known.find(given);
  if (found != known.end()) return found->second;
  Request probe;
  probe.environment = request.environment;
  probe.program = std::string(CGIDEMO_WINDOWS_BUILD) + "/fixtures/environment_probe.exe";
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

Response Run(const Request &request) {
  TempFolder folder;
  const std::string in = folder.File("in"), out = folder.File("out"), err = folder.File("err");
  std::ofstream(in, std::ios::binary) << request.body;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int bodyPipe[2] = {-1, -1};
  if (request.bodyInPiecesOf && pipe2(bodyPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (request.closeStandardInput)
    posix_spawn_file_actions_addclose(&actions, 0);
  else if (request.bodyInPiecesOf)
    posix_spawn_file_actions_adddup2(&actions, bodyPipe[0], 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  int pipeEnds[2] = {-1, -1};
  if (request.readerLeavesAfter && pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // A reader that takes nothing is gone before the program starts.
  if (request.readerLeavesAfter == std::size_t{0}) {
    close(pipeEnds[0]);
    pipeEnds[0] = -1;
  }
  if (request.closeStandardOutput)
    posix_spawn_file_actions_addclose(&actions, 1);
  else if (request.readerLeavesAfter)
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const std::string logRecord = folder.File("log-priorities");
  posix_spawn_file_actions_addopen(&actions, kLogRecordFd, logRecord.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  const std::string valgrindReport = folder.File("valgrind");
  std::vector<std::string> arguments;
  if (UnderWine()) {
    arguments.push_back(CGIDEMO_WINE64);
  } else if (UnderValgrind()) {
    arguments = ValgrindCommand();
    posix_spawn_file_actions_addopen(&actions, kValgrindReportFd, valgrindReport.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  }
  // On Windows the program finds the stand-in library beside it.
  arguments.push_back(UnderWine() && !request.fixture.empty() && request.program == ProgramPath()
                          ? ProgramIn(FixtureFolder(request.fixture))
                          : request.program);
  arguments.insert(arguments.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char *> argv;
  for (auto &a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = SpawnEnvironment(request);
  // The log recorder takes this entry out of the environment as the program
  // starts, so the page never lists it. (Under Wine the log's trace shows
  // each entry's type.)
  if (!UnderWine()) environment.push_back("LD_PRELOAD=" CGIDEMO_LOG_RECORDER);
  std::vector<char *> envp;
  for (auto &e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid;
  int spawned = posix_spawn(&pid, arguments[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (pipeEnds[1] != -1) close(pipeEnds[1]);
  if (bodyPipe[0] != -1) close(bodyPipe[0]);
  if (spawned != 0) {
    if (pipeEnds[0] != -1) close(pipeEnds[0]);
    if (bodyPipe[1] != -1) close(bodyPipe[1]);
    throw std::runtime_error("cannot start " + arguments[0]);
  }
  std::thread bodyWriter;
  if (request.bodyInPiecesOf)
    bodyWriter = std::thread(WriteInPieces, bodyPipe[1], std::cref(request.body), *request.bodyInPiecesOf);
  Response response;
  if (pipeEnds[0] != -1) response.page = ReadThenLeave(pipeEnds[0], *request.readerLeavesAfter);
  int status = 0;
  waitpid(pid, &status, 0);
  if (bodyWriter.joinable()) bodyWriter.join();

  response.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (UnderValgrind() && response.exitStatus == 99)
    throw std::runtime_error("valgrind found errors:\n" + ReadWhole(valgrindReport));
  if (!request.closeStandardOutput && !request.readerLeavesAfter) response.page = ReadWhole(out);
  if (UnderValgrind()) response.page = WithoutValgrindEntry(response.page);
  response.log = NormalisedLog(ReadWhole(err));
  response.logTypes = LogTypes(ReadWhole(logRecord), response.log);
  return response;
}

std::string LogLine(const std::string &entry, EntryType type) {
  if (UnderWine())
    return std::string(type == EntryType::Error ? "err" : "trace") + ":eventlog:ReportEventW " + WineDebugString(entry) +
           "\n";
  // The documented form: the entry's leading CR LF dropped, an inner CR LF
  // written as "; ".
  std::string line = entry.starts_with("\r\n") ? entry.substr(2) : entry;
  for (std::size_t at; (at = line.find("\r\n")) != std::string::npos;) line.replace(at, 2, "; ");
  return "cgidemo: " + line + "\n";
}

std::string WithoutDate(const std::string &page) {
  static const std::regex date(R"( - the date is \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}<br>)");
  return std::regex_replace(page, date, " - the date is DATE<br>");
}

}  // namespace test
