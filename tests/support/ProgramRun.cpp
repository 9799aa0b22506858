#include "ProgramRun.h"

#include "Target.h"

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
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
  // Under TMPDIR when set (a guest that runs the program sees only that).
  TempFolder() {
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/cgidemo-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed in " + pattern);
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const char *name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// valgrind writes its report to this descriptor, opened for it on a file. (A
// file it opens itself would take the lowest free descriptor, which is
// standard output when the request closes that.)
constexpr int kValgrindReportFd = 100;

// valgrind's command line in front of the program's. Every leak kind counts,
// less the blocks the suppressions name (see valgrind.supp).
std::vector<std::string> ValgrindCommand() {
  if (std::string(CGIDEMO_VALGRIND_PROGRAM).empty()) throw std::runtime_error("valgrind was not found at configure time");
  // valgrind makes the program's calls itself: the program's filter is kept
  // from the kernel (seccomp_kept_out.c), or it would stop valgrind.
  return {CGIDEMO_SECCOMP_KEPT_OUT, CGIDEMO_VALGRIND_PROGRAM, "--tool=memcheck", "--leak-check=full",
          "--errors-for-leak-kinds=all", "--show-leak-kinds=all", "--error-exitcode=99", "--suppressions=" CGIDEMO_VALGRIND_SUPPRESSIONS,
          "--log-fd=" + std::to_string(kValgrindReportFd)};
}

// valgrind adds LD_PRELOAD with its own libraries as the environment's last
// entry; the listing shows it as one line.
std::string WithoutValgrindEntry(const std::string &page) {
  static const std::regex entry(R"(\nLD_PRELOAD=[^\n<]*vgpreload_[^\n<]*<br>\n)");
  return std::regex_replace(page, entry, "\n", std::regex_constants::format_first_only);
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

}  // namespace

bool UnderValgrind() {
  const char *setting = std::getenv("CGIDEMO_VALGRIND");
  return setting != nullptr && std::string(setting) == "1";
}

bool WindowsBuild() { return CurrentTarget().platform->windows; }

std::string ProgramPath() { return CurrentTarget().build + "/cgi-bin/" + CurrentTarget().platform->programFile; }
std::string FixtureFolder(const std::string &name) { return CurrentTarget().build + "/fixtures/" + name; }
std::string ProgramIn(const std::string &folder) { return folder + "/" + CurrentTarget().platform->programFile; }
std::string FixtureProgram(const std::string &name) { return CurrentTarget().build + "/fixtures/" + name; }

std::string LibraryName() { return CurrentTarget().platform->libraryFile; }
std::string MissingLibraryReason() { return CurrentTarget().platform->missingLibraryReason; }
std::string NotALibraryReason(const std::string &fixture) {
  const Platform &platform = *CurrentTarget().platform;
  const std::string file = platform.libraryFile;
  return (platform.reasonNamesFolder ? FixtureFolder(fixture) + "/" + file : file) + ": " + platform.notALibraryReason;
}

std::vector<std::string> EffectiveEnvironment(const Request &request) {
  const Target &target = CurrentTarget();
  return target.platform->effectiveEnvironment(target, request);
}

Response Run(const Request &request) {
  const Target &target = CurrentTarget();
  if (target.run.empty()) throw std::runtime_error(kNoRun);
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
  if (request.closeStandardOutput)
    posix_spawn_file_actions_addclose(&actions, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!request.workingFolder.empty())
    posix_spawn_file_actions_addchdir_np(&actions, request.workingFolder.c_str());

  const std::string valgrindReport = folder.File("valgrind");
  const ClockSetting clock = request.clock ? ClockAt(target.clock, *request.clock) : ClockSetting{};
  std::vector<std::string> arguments = target.launcher;
  arguments.insert(arguments.end(), clock.command.begin(), clock.command.end());
  arguments.insert(arguments.end(), request.startedBy.begin(), request.startedBy.end());
  if (UnderValgrind() && !target.platform->windows) {
    const std::vector<std::string> valgrind = ValgrindCommand();
    arguments.insert(arguments.end(), valgrind.begin(), valgrind.end());
    posix_spawn_file_actions_addopen(&actions, kValgrindReportFd, valgrindReport.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  }
  const std::vector<std::string> command = Command(request);
  arguments.insert(arguments.end(), command.begin(), command.end());
  arguments.insert(arguments.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char *> argv;
  for (auto &a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = GivenEnvironment(request);
  environment.insert(environment.end(), target.toolEnvironment.begin(), target.toolEnvironment.end());
  environment.insert(environment.end(), clock.environment.begin(), clock.environment.end());
  std::vector<char *> envp;
  for (auto &e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid;
  int spawned = posix_spawn(&pid, arguments[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (bodyPipe[0] != -1) close(bodyPipe[0]);
  if (spawned != 0) {
    if (bodyPipe[1] != -1) close(bodyPipe[1]);
    throw std::runtime_error("cannot start " + arguments[0]);
  }
  std::thread bodyWriter;
  if (request.bodyInPiecesOf)
    bodyWriter = std::thread(WriteInPieces, bodyPipe[1], std::cref(request.body), *request.bodyInPiecesOf);
  Response response;
  int status = 0;
  waitpid(pid, &status, 0);
  if (bodyWriter.joinable()) bodyWriter.join();

  response.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (UnderValgrind() && response.exitStatus == 99)
    throw std::runtime_error("valgrind found errors:\n" + ReadWhole(valgrindReport));
  if (!request.closeStandardOutput) response.page = ReadWhole(out);
  if (UnderValgrind()) response.page = WithoutValgrindEntry(response.page);
  const std::string standardError = ReadWhole(err);
  response.log = target.platform->normalisedLog(standardError);
  response.logTypes = target.platform->logTypes(standardError);
  return response;
}

std::string LogLine(const std::string &entry, EntryType type) {
  return CurrentTarget().platform->logLine(entry, type);
}

std::string WithoutDate(const std::string &page) {
  static const std::regex date(R"( - the date is \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}<br>)");
  // The first only: the page has one version line, at its start, and a
  // search of the rest would take long on a page of hundreds of megabytes.
  return std::regex_replace(page, date, " - the date is DATE<br>", std::regex_constants::format_first_only);
}

}  // namespace test
