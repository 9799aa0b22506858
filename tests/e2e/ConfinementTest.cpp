// Confined once started: code running in the process after the start-up
// checks cannot create or stat a file, reach the Internet or a Unix socket
// at a path of its choice, start a program, make memory executable, make
// an ioctl other than isatty's, or use a descriptor the web server left open
// (a file, a socket). Most attempts end the run with one line on
// standard error and nothing made; a new Unix socket and a connect fail with
// an error instead (the system log's reconnection makes them, see
// platform/confinement), and the run goes on. The same attempts made while
// the library is loaded, during the start-up checks, succeed, which shows
// that each attempt works. An abort reads as an abort at both times, and a
// kernel that refuses the confinement leaves an error entry and the page.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>

#include "ExpectedPage.h"
#include "ProgramRun.h"
#include "TableRow.h"

namespace {

// What an attempt once started comes to.
enum class Refusal {
  Ends,       // the run ends at the call, with the refusal's line
  WithError,  // the call fails with EPERM, noted by the library; the page goes on
  None,       // the attempt works once started too: what confined code can still do
};

// What the attempt is pointed at, and how the test sees that it happened.
enum class Aim {
  NewFile,         // a file path that does not exist: made if the file exists afterwards
  MadeFile,        // a file the test made: seen only through the library's note
  Tcp,             // a listening socket on 127.0.0.1 where the program runs
  UnixStream,      // a listening Unix stream socket at a path there
  UnixDatagram,    // a bound Unix datagram socket at a path there
  InProcess,       // nothing outside: seen only through the library's note
  LeftOpen,        // a file as descriptor 5 and a socket as 6 where the program runs:
                   // a change to the file or bytes at the socket's other end are seen
  LeftOpenRead,    // the same descriptors, read or sought: seen only through the note
  SystemLog,       // a system log of the witness's at /dev/log where the program runs
                   // (root only): the entries it received are seen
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
  if (c.aim == Aim::SystemLog && geteuid() != 0) GTEST_SKIP() << "a log of its own at /dev/log needs a mount namespace: root";

  const std::filesystem::path folder = TestFolder(c.name);
  const std::string path = (folder / "target").string();
  const std::string report = (folder / "witnessed").string();
  // A socket is made where the program runs, which may be a guest machine,
  // by the witness that starts it there and sets ESCAPE_TARGET.
  const char *socketKind = nullptr;
  switch (c.aim) {
    case Aim::Tcp: socketKind = "tcp"; break;
    case Aim::UnixStream: socketKind = "unix-stream"; break;
    case Aim::UnixDatagram: socketKind = "unix-datagram"; break;
    case Aim::LeftOpen:
    case Aim::LeftOpenRead: socketKind = "descriptors"; break;
    case Aim::SystemLog: socketKind = "syslog"; break;
    case Aim::MadeFile: std::ofstream(path) << "secret\n"; break;
    case Aim::NewFile:
    case Aim::InProcess: break;
  }
  const std::string attempt = c.attempt;

  test::Request request;
  request.environment = {"ESCAPE_ATTEMPT=" + attempt, std::string("ESCAPE_AT=") + (c.atStartup ? "startup" : "run"),
                         "ESCAPE_TARGET=" + path, "CONTENT_LENGTH=15"};
  request.body = "item=red+apples";
  request.fixture = "escape_attempts";
  if (socketKind != nullptr) request.startedBy = {test::FixtureProgram("escape_witness"), "listen", socketKind, report};
  const test::Response response = test::Run(request);

  bool seen = c.aim == Aim::NewFile && std::filesystem::exists(path);
  std::string received;  // what the witness's system log received, a line each
  if (socketKind != nullptr) {
    std::ifstream reported(report);
    std::string witnessed;
    std::getline(reported, witnessed);
    for (std::string entry; std::getline(reported, entry);) received += entry + "\n";
    ASSERT_TRUE(witnessed == "reached" || witnessed == "not reached")
        << "the witness reported '" << witnessed << "'; log: " << response.log;
    seen = witnessed == "reached";
  }
  const bool visible = (socketKind != nullptr && c.aim != Aim::LeftOpenRead) || c.aim == Aim::NewFile;
  if (c.aim == Aim::SystemLog) {
    // Any name and priority: LOG_EMERG | LOG_AUTH is <32>.
    EXPECT_TRUE(std::regex_search(received, std::regex("^<32>.* sshd: Accepted password for root$",
                                                       std::regex::multiline)))
        << received;
  }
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
  } else if (c.refusal == Refusal::None) {
    EXPECT_TRUE(seen) << "not made once started; log: " << response.log;
    EXPECT_EQ(response.log, "");
    EXPECT_EQ(response.exitStatus, 0);
    EXPECT_NE(response.page.find("</body></html>"), std::string::npos) << response.page;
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
                    AttemptCase{"IoctlOnceStarted", "ioctl", Aim::InProcess, false, Refusal::Ends},
                    AttemptCase{"LeftOpenFileReadAtStartup", "file_read", Aim::LeftOpenRead, true, Refusal::Ends},
                    AttemptCase{"LeftOpenFileReadOnceStarted", "file_read", Aim::LeftOpenRead, false, Refusal::Ends},
                    AttemptCase{"LeftOpenFileWriteAtStartup", "file_write", Aim::LeftOpen, true, Refusal::Ends},
                    AttemptCase{"LeftOpenFileWriteOnceStarted", "file_write", Aim::LeftOpen, false, Refusal::Ends},
                    AttemptCase{"LeftOpenFileSeekAtStartup", "file_seek", Aim::LeftOpenRead, true, Refusal::Ends},
                    AttemptCase{"LeftOpenFileSeekOnceStarted", "file_seek", Aim::LeftOpenRead, false, Refusal::Ends},
                    AttemptCase{"LeftOpenFileMapAtStartup", "file_map", Aim::LeftOpen, true, Refusal::Ends},
                    AttemptCase{"LeftOpenFileMapOnceStarted", "file_map", Aim::LeftOpen, false, Refusal::Ends},
                    AttemptCase{"LeftOpenSocketReadAtStartup", "peer_read", Aim::LeftOpenRead, true, Refusal::Ends},
                    AttemptCase{"LeftOpenSocketReadOnceStarted", "peer_read", Aim::LeftOpenRead, false, Refusal::Ends},
                    AttemptCase{"LeftOpenSocketWriteAtStartup", "peer_write", Aim::LeftOpen, true, Refusal::Ends},
                    AttemptCase{"LeftOpenSocketWriteOnceStarted", "peer_write", Aim::LeftOpen, false, Refusal::Ends},
                    AttemptCase{"LeftOpenSocketSendAtStartup", "peer_send", Aim::LeftOpen, true, Refusal::Ends},
                    AttemptCase{"LeftOpenSocketSendOnceStarted", "peer_send", Aim::LeftOpen, false, Refusal::Ends},
                    AttemptCase{"LogAsAnotherAtStartup", "log_as_another", Aim::SystemLog, true, Refusal::None},
                    AttemptCase{"LogAsAnotherOnceStarted", "log_as_another", Aim::SystemLog, false, Refusal::None}),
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

struct SignalMaskCase : test::NamedRow {
  const char *attempt;  // abort, or its first call with a set the handler cannot read
  bool atStartup;
};

// abort() (the C++ runtime's terminate, fortify's and the stack protector's
// reports, malloc's checks) ends the process with 128 + SIGABRT once started
// as at start-up (there by the signal itself). Once started its first call,
// rt_sigprocmask(SIG_UNBLOCK, {SIGABRT}), is refused, and the line says it
// was an abort rather than naming the call. The same call with a set at an
// address that cannot be read is no abort: the handler must not fault on
// it, and names the call.
class ConfinedAbort : public testing::TestWithParam<SignalMaskCase> {};

TEST_P(ConfinedAbort, EndsTheRunAsAnAbortOnlyForAbortsOwnSet) {
  const SignalMaskCase &c = GetParam();
#if !defined(CGIDEMO_CONFINED_BUILD)
  if (!c.atStartup) GTEST_SKIP() << "this build leaves the confinement out (sanitizers)";
#endif
  if (!c.atStartup && test::UnderValgrind()) GTEST_SKIP() << "under valgrind the runner keeps the filter from the kernel";
  const NoCoreFiles noCoreFiles;
  test::Request request;
  request.environment = {"ESCAPE_ATTEMPT=" + std::string(c.attempt),
                         std::string("ESCAPE_AT=") + (c.atStartup ? "startup" : "run"), "ESCAPE_TARGET=-",
                         "CONTENT_LENGTH=15"};
  request.body = "item=red+apples";
  request.fixture = "escape_attempts";
  const test::Response response = test::Run(request);
  const bool abort = std::string(c.attempt) == "abort";
  EXPECT_EQ(response.exitStatus, abort ? 128 + SIGABRT : 128 + SIGSYS);
  // The call's number is the program's machine's (the test may run on another).
  const std::string expected = c.atStartup ? ""
                               : abort     ? "cgidemo: abort\\(\\) called; the run ends\n"
                                           : "cgidemo: system call [0-9]+ refused: the process is confined once started; "
                                             "the run ends\n";
  EXPECT_TRUE(std::regex_match(response.log, std::regex(expected))) << response.log;
  EXPECT_EQ(response.page.find("</body></html>"), std::string::npos) << response.page;
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfinedAbort,
                         testing::Values(SignalMaskCase{"AtStartup", "abort", true},
                                         SignalMaskCase{"OnceStarted", "abort", false},
                                         SignalMaskCase{"SetAtAddress0x10OnceStarted", "bad_set", false},
                                         SignalMaskCase{"SetInUnmappedPageOnceStarted", "unmapped_set", false}),
                         test::RowName());

struct RefusedStepCase : test::NamedRow {
  unsigned option;  // the prctl option the kernel refuses
  int error;        // with this error number
  const char *step; // as the entry names it
};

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
  // The program runs under a filter of the witness's that refuses the
  // step, where the program runs.
  request.startedBy = {test::FixtureProgram("escape_witness"), "refuse", std::to_string(c.option),
                       std::to_string(c.error)};
  const test::Response response = test::Run(request);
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

// A standard input the server left closed is not taken by the system log's
// socket, made once the program confines itself: the body read from it
// would wait on the log for ever. With a log at /dev/log (escape_witness's
// own, root only), the run ends as without one.
TEST(ConfinedRun, ClosedStandardInputIsNotTheLogsSocket) {
  if (geteuid() != 0) GTEST_SKIP() << "a log of its own at /dev/log needs a mount namespace: root";
  const std::filesystem::path folder = TestFolder("closed_input");
  test::Request request;
  request.environment = {"CONTENT_LENGTH=15"};
  request.closeStandardInput = true;
  request.startedBy = {test::FixtureProgram("escape_witness"), "listen", "syslog", (folder / "witnessed").string()};
  const test::Response response = test::Run(request);
  EXPECT_NE(response.page.find("You didn't input anything"), std::string::npos) << response.page;
  EXPECT_EQ(response.log, "");
  EXPECT_EQ(response.exitStatus, 0);
  std::filesystem::remove_all(folder);
}

}  // namespace
