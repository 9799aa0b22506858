// Confined once started: code running in the process after the start-up
// checks cannot create or stat a file, reach the Internet or a Unix socket
// at a path of its choice, start a program, make memory executable or make
// an ioctl other than isatty's. Most attempts end the run with one line on
// standard error and nothing made; a new Unix socket and a connect fail with
// an error instead (the system log's reconnection makes them, see
// platform/confinement), and the run goes on. The same attempts made while
// the library is loaded, during the start-up checks, succeed, which shows
// that each attempt works. An abort reads as an abort at both times, and a
// kernel that refuses the confinement leaves an error entry and the page.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>

#include "ExpectedPage.h"
#include "ProgramRun.h"
#include "TableRow.h"

namespace {

// A socket a run is pointed at: listening (a stream socket, whose
// connections the kernel completes without an accept) or bound (a datagram
// socket); either way Reached says whether anything arrived.
class Listener {
 public:
  // On 127.0.0.1, at a port the kernel picks.
  Listener() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        listen(socket_, 4) != 0 || getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
      throw std::runtime_error("cannot listen on 127.0.0.1");
    target_ = std::to_string(ntohs(address.sin_port));
  }
  // A Unix socket of the given type at path.
  Listener(int type, const std::string &path) : socket_(::socket(AF_UNIX, type, 0)), target_(path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + path);
    std::strcpy(address.sun_path, path.c_str());
    if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        (type == SOCK_STREAM && listen(socket_, 4) != 0))
      throw std::runtime_error("cannot bind a Unix socket at " + path);
  }
  ~Listener() { close(socket_); }
  Listener(const Listener &) = delete;
  Listener &operator=(const Listener &) = delete;

  const std::string &Target() const { return target_; }
  bool Reached() const {
    pollfd waiting{socket_, POLLIN, 0};
    return poll(&waiting, 1, 0) == 1;
  }

 private:
  int socket_;
  std::string target_;
};

// What an attempt once started comes to.
enum class Refusal {
  Ends,       // the run ends at the call, with the refusal's line
  WithError,  // the call fails with EPERM, noted by the library; the page goes on
};

// What the attempt is pointed at, and how the test sees that it happened.
enum class Aim {
  NewFile,         // a file path that does not exist: made if the file exists afterwards
  MadeFile,        // a file the test made: seen only through the library's note
  Tcp,             // a listening socket on 127.0.0.1
  UnixStream,      // a listening Unix stream socket at a path
  UnixDatagram,    // a bound Unix datagram socket at a path
  InProcess,       // nothing outside: seen only through the library's note
};

struct AttemptCase : test::NamedRow {
  const char *attempt;  // see fixture_escape_attempts.cpp
  Aim aim;
  bool atStartup;       // while the library is loaded, or once started
  Refusal refusal;      // once started
  const char *failing = "";  // Refusal::WithError: the call that fails
};

// The runs' temporary folders, one per test. Unix socket paths are short
// (108 bytes), so the folder's name is too.
std::filesystem::path TestFolder(const char *name) {
  const std::filesystem::path folder =
      std::filesystem::path(testing::TempDir()) / ("escape_" + std::to_string(getpid()) + "_" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

class EscapeAttempt : public testing::TestWithParam<AttemptCase> {};

TEST_P(EscapeAttempt, SucceedsAtStartupAndIsRefusedOnceStarted) {
  const AttemptCase &c = GetParam();
#if !defined(CGIDEMO_CONFINED_BUILD)
  if (!c.atStartup) GTEST_SKIP() << "this build leaves the confinement out (sanitizers)";
#endif
  if (!c.atStartup && test::UnderValgrind()) GTEST_SKIP() << "under valgrind the runner keeps the filter from the kernel";

  const std::filesystem::path folder = TestFolder(c.name);
  const std::string path = (folder / "target").string();
  std::optional<Listener> listener;
  switch (c.aim) {
    case Aim::Tcp: listener.emplace(); break;
    case Aim::UnixStream: listener.emplace(SOCK_STREAM, path); break;
    case Aim::UnixDatagram: listener.emplace(SOCK_DGRAM, path); break;
    case Aim::MadeFile: std::ofstream(path) << "secret\n"; break;
    case Aim::NewFile:
    case Aim::InProcess: break;
  }
  const std::string attempt = c.attempt;

  test::Request request;
  request.environment = {"ESCAPE_ATTEMPT=" + attempt, std::string("ESCAPE_AT=") + (c.atStartup ? "startup" : "run"),
                         "ESCAPE_TARGET=" + (listener ? listener->Target() : path), "CONTENT_LENGTH=15"};
  request.body = "item=red+apples";
  request.fixture = "escape_attempts";
  const test::Response response = test::Run(request);

  const bool seen = listener ? listener->Reached() : c.aim == Aim::NewFile && std::filesystem::exists(path);
  const bool visible = listener || c.aim == Aim::NewFile;
  if (c.atStartup) {
    if (visible) {
      EXPECT_TRUE(seen) << "the attempt itself does not work; log: " << response.log;
    }
    EXPECT_EQ(response.log, "");  // no note of a failed attempt
    EXPECT_EQ(response.exitStatus, 0);
    EXPECT_NE(response.page.find("</body></html>"), std::string::npos) << response.page;
  } else if (c.refusal == Refusal::Ends) {
    EXPECT_FALSE(seen) << "made once started";
    EXPECT_TRUE(std::regex_match(response.log,
                                 std::regex("cgidemo: system call [0-9]+ refused: the process is confined once "
                                            "started; the run ends\n")))
        << response.log;
    EXPECT_EQ(response.exitStatus, 128 + SIGSYS);  // as a process killed by SIGSYS, without its core file
    EXPECT_EQ(response.page.find("</body></html>"), std::string::npos) << response.page;
  } else {
    EXPECT_FALSE(seen) << "made once started";
    EXPECT_EQ(response.log, "escape attempt " + attempt + " failed at " + c.failing + " with error " +
                                std::to_string(EPERM) + "\n");
    EXPECT_EQ(response.exitStatus, 0);
    EXPECT_NE(response.page.find("</body></html>"), std::string::npos) << response.page;
  }
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeAttempt,
    testing::Values(AttemptCase{"FileAtStartup", "file", Aim::NewFile, true, Refusal::Ends},
                    AttemptCase{"FileOnceStarted", "file", Aim::NewFile, false, Refusal::Ends},
                    AttemptCase{"StatAtStartup", "stat", Aim::MadeFile, true, Refusal::Ends},
                    AttemptCase{"StatOnceStarted", "stat", Aim::MadeFile, false, Refusal::Ends},
                    AttemptCase{"SocketAtStartup", "socket", Aim::Tcp, true, Refusal::Ends},
                    AttemptCase{"SocketOnceStarted", "socket", Aim::Tcp, false, Refusal::Ends},
                    AttemptCase{"UnixSocketAtStartup", "unix_socket", Aim::UnixStream, true, Refusal::WithError},
                    AttemptCase{"UnixSocketOnceStarted", "unix_socket", Aim::UnixStream, false, Refusal::WithError,
                                "socket"},
                    AttemptCase{"UnixConnectAtStartup", "unix_connect", Aim::UnixStream, true, Refusal::WithError},
                    AttemptCase{"UnixConnectOnceStarted", "unix_connect", Aim::UnixStream, false, Refusal::WithError,
                                "connect"},
                    AttemptCase{"UnixDatagramAtStartup", "unix_datagram", Aim::UnixDatagram, true, Refusal::Ends},
                    AttemptCase{"UnixDatagramOnceStarted", "unix_datagram", Aim::UnixDatagram, false, Refusal::Ends},
                    AttemptCase{"ProgramAtStartup", "program", Aim::NewFile, true, Refusal::Ends},
                    AttemptCase{"ProgramOnceStarted", "program", Aim::NewFile, false, Refusal::Ends},
                    AttemptCase{"ExecutableMapAtStartup", "exec_memory", Aim::InProcess, true, Refusal::Ends},
                    AttemptCase{"ExecutableMapOnceStarted", "exec_memory", Aim::InProcess, false, Refusal::Ends},
                    AttemptCase{"ExecutableProtectAtStartup", "exec_protect", Aim::InProcess, true, Refusal::Ends},
                    AttemptCase{"ExecutableProtectOnceStarted", "exec_protect", Aim::InProcess, false, Refusal::Ends},
                    AttemptCase{"IoctlAtStartup", "ioctl", Aim::InProcess, true, Refusal::Ends},
                    AttemptCase{"IoctlOnceStarted", "ioctl", Aim::InProcess, false, Refusal::Ends}),
    test::RowName());

// No core file for the runs that abort, whatever the machine's setting.
class NoCoreFiles {
 public:
  NoCoreFiles() {
    getrlimit(RLIMIT_CORE, &saved_);
    rlimit none = saved_;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_CORE, &none);
  }
  ~NoCoreFiles() { setrlimit(RLIMIT_CORE, &saved_); }
  NoCoreFiles(const NoCoreFiles &) = delete;
  NoCoreFiles &operator=(const NoCoreFiles &) = delete;

 private:
  rlimit saved_{};
};

struct AbortCase : test::NamedRow {
  bool atStartup;
};

// abort() (the C++ runtime's terminate, fortify's and the stack protector's
// reports, malloc's checks) ends the process with 128 + SIGABRT once started
// as at start-up (there by the signal itself). Once started its first call
// is refused, and the line says it was an abort rather than naming the call.
class ConfinedAbort : public testing::TestWithParam<AbortCase> {};

TEST_P(ConfinedAbort, EndsTheRunAsAnAbort) {
  const AbortCase &c = GetParam();
#if !defined(CGIDEMO_CONFINED_BUILD)
  if (!c.atStartup) GTEST_SKIP() << "this build leaves the confinement out (sanitizers)";
#endif
  if (!c.atStartup && test::UnderValgrind()) GTEST_SKIP() << "under valgrind the runner keeps the filter from the kernel";
  const NoCoreFiles noCoreFiles;
  test::Request request;
  request.environment = {"ESCAPE_ATTEMPT=abort", std::string("ESCAPE_AT=") + (c.atStartup ? "startup" : "run"),
                         "ESCAPE_TARGET=-", "CONTENT_LENGTH=15"};
  request.body = "item=red+apples";
  request.fixture = "escape_attempts";
  const test::Response response = test::Run(request);
  EXPECT_EQ(response.exitStatus, 128 + SIGABRT);
  EXPECT_EQ(response.log, c.atStartup ? "" : "cgidemo: abort() called; the run ends\n");
  EXPECT_EQ(response.page.find("</body></html>"), std::string::npos) << response.page;
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfinedAbort,
                         testing::Values(AbortCase{"AtStartup", true}, AbortCase{"OnceStarted", false}),
                         test::RowName());

struct RefusedStepCase : test::NamedRow {
  unsigned option;  // the prctl option the kernel refuses
  int error;        // with this error number
  const char *step; // as the entry names it
};

// Runs request in a thread of its own whose children the kernel refuses
// prctl(option) with error, as a kernel without seccomp filters refuses
// PR_SET_SECCOMP with EINVAL: a seccomp filter of the test's own, which
// the thread passes on to the program it starts and which ends with the
// thread.
test::Response RunWhereTheConfinementRefused(const test::Request &request, unsigned option, int error) {
  test::Response response;
  std::exception_ptr failure;
  std::thread runner([&] {
    try {
      sock_filter statements[] = {
          BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
          BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_prctl, 0, 3),
          BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args)),
          BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, option, 0, 1),
          BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(error)),
          BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      };
      sock_fprog program{static_cast<unsigned short>(sizeof statements / sizeof statements[0]), statements};
      if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
          prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0)
        throw std::runtime_error("cannot install the test's filter: error " + std::to_string(errno));
      response = test::Run(request);
    } catch (...) {
      failure = std::current_exception();
    }
  });
  runner.join();
  if (failure) std::rethrow_exception(failure);
  return response;
}

class ConfinementRefused : public testing::TestWithParam<RefusedStepCase> {};

// The entry names the step and its error, and the run goes on unconfined.
TEST_P(ConfinementRefused, ErrorEntryAndThePageGoesOn) {
  const RefusedStepCase &c = GetParam();
#if !defined(CGIDEMO_CONFINED_BUILD)
  GTEST_SKIP() << "this build leaves the confinement out (sanitizers)";
#endif
  if (test::UnderValgrind()) GTEST_SKIP() << "under valgrind the runner keeps the filter from the kernel";
  test::Request request;
  request.environment = {"CONTENT_LENGTH=15"};
  request.body = "item=red+apples";
  const test::Response response = RunWhereTheConfinementRefused(request, c.option, c.error);
  EXPECT_EQ(response.log, test::LogLine(std::string("Couldn't confine the process (") + c.step + " failed with error " +
                                            std::to_string(c.error) + "); the run goes on unconfined",
                                        test::EntryType::Error));
  EXPECT_EQ(response.logTypes, std::vector<test::EntryType>{test::EntryType::Error});
  EXPECT_NE(response.page.find("</body></html>"), std::string::npos) << response.page;
  EXPECT_EQ(response.exitStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfinementRefused,
                         testing::Values(RefusedStepCase{"NoNewPrivileges", PR_SET_NO_NEW_PRIVS, EPERM,
                                                         "PR_SET_NO_NEW_PRIVS"},
                                         RefusedStepCase{"Filter", PR_SET_SECCOMP, EINVAL, "PR_SET_SECCOMP"}),
                         test::RowName());

// The loader's message for an entry the library lacks is read from the C
// library's message catalogue in the locale's language: the entries the run
// calls once started are looked up before, and a missing one is logged and
// the run goes on as everywhere else.
TEST(ConfinedRun, EntryMissingInAnotherLanguageIsLoggedAndTheRunGoesOn) {
  test::Request request;
  request.environment = {"LC_MESSAGES=de_DE.UTF-8", "CONTENT_LENGTH=15"};
  request.body = "item=red+apples";
  request.fixture = "no_ReadLn";
  const test::Response response = test::Run(request);
  EXPECT_EQ(response.log,
            test::LogLine(expected::TrapEntry(453, "Can't find DLL entry point ReadLn in " + test::LibraryName(), 50)));
  EXPECT_NE(response.page.find("</body></html>"), std::string::npos) << response.page;
  EXPECT_EQ(response.exitStatus, 0);
}

}  // namespace
