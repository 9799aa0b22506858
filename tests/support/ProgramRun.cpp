#include "ProgramRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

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

std::string NormalisedLog(const std::string &log) {
  static const std::regex pid(R"(cgidemo\[\d+\]: )");
  return std::regex_replace(log, pid, "cgidemo: ");
}

}  // namespace

std::string ProgramPath() { return CGIDEMO_PROGRAM; }
std::string FixtureFolder(const std::string &name) { return std::string(CGIDEMO_FIXTURES) + "/" + name; }

std::vector<std::string> EffectiveEnvironment(const Request &request) {
  std::vector<std::string> environment = request.environment;
  if (!request.fixture.empty()) environment.push_back("LD_LIBRARY_PATH=" + FixtureFolder(request.fixture));
  return environment;
}

Response Run(const Request &request) {
  TempFolder folder;
  const std::string in = folder.File("in"), out = folder.File("out"), err = folder.File("err");
  std::ofstream(in, std::ios::binary) << request.body;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (request.closeStandardInput)
    posix_spawn_file_actions_addclose(&actions, 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  if (request.closeStandardOutput)
    posix_spawn_file_actions_addclose(&actions, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

  std::vector<std::string> arguments{request.program};
  arguments.insert(arguments.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char *> argv;
  for (auto &a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = EffectiveEnvironment(request);
  std::vector<char *> envp;
  for (auto &e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid;
  int spawned = posix_spawn(&pid, request.program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + request.program);
  int status = 0;
  waitpid(pid, &status, 0);

  Response response;
  response.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  response.page = request.closeStandardOutput ? "" : ReadWhole(out);
  response.log = NormalisedLog(ReadWhole(err));
  return response;
}

std::string LogLine(const std::string &entry) { return "cgidemo: " + entry + "\n"; }

std::string WithoutDate(const std::string &page) {
  static const std::regex date(R"( - the date is \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}<br>)");
  return std::regex_replace(page, date, " - the date is DATE<br>");
}

}  // namespace test
