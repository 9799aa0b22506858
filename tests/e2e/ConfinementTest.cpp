// Confined once started: code running in the process after the start-up
// checks cannot create a file, reach the Internet or start a program; the
// attempt ends the run with one line on standard error and nothing is made.
// The same attempts made while the library is loaded, during the start-up
// checks, succeed, which shows that each attempt works.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>

#include "ExpectedPage.h"
#include "ProgramRun.h"
#include "TableRow.h"

namespace {

// A listening socket on 127.0.0.1 whose port a run is given; the kernel
// completes a connection to it without an accept.
class Listener {
 public:
  Listener() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        listen(socket_, 4) != 0 || getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
      throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { close(socket_); }
  Listener(const Listener &) = delete;
  Listener &operator=(const Listener &) = delete;

  std::string Port() const { return std::to_string(port_); }
  bool Reached() const {
    pollfd waiting{socket_, POLLIN, 0};
    return poll(&waiting, 1, 0) == 1;
  }

 private:
  int socket_;
  int port_ = 0;
};

struct AttemptCase : test::NamedRow {
  const char *attempt;  // file, socket or program (see fixture_escape_attempts.cpp)
  bool atStartup;       // while the library is loaded, or once started
};

class EscapeAttempt : public testing::TestWithParam<AttemptCase> {};

TEST_P(EscapeAttempt, SucceedsAtStartupAndEndsTheRunOnceStarted) {
  const AttemptCase &c = GetParam();
  if (test::WindowsBuild()) GTEST_SKIP() << "a Windows process is not confined (see platform/confinement)";
#if !defined(CGIDEMO_CONFINED_BUILD)
  if (!c.atStartup) GTEST_SKIP() << "this build leaves the confinement out (sanitizers)";
#endif
  if (!c.atStartup && test::UnderValgrind()) GTEST_SKIP() << "the program leaves its filter out under valgrind";

  const std::filesystem::path folder =
      std::filesystem::path(testing::TempDir()) / ("escape_" + std::to_string(getpid()) + "_" + c.name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string made = (folder / "made").string();
  Listener listener;
  const std::string attempt = c.attempt;

  test::Request request;
  request.environment = {"ESCAPE_ATTEMPT=" + attempt, std::string("ESCAPE_AT=") + (c.atStartup ? "startup" : "run"),
                         "ESCAPE_TARGET=" + (attempt == "socket" ? listener.Port() : made),
                         "CONTENT_LENGTH=15"};
  request.body = "item=red+apples";
  request.fixture = "escape_attempts";
  const test::Response response = test::Run(request);

  const bool happened = attempt == "socket" ? listener.Reached() : std::filesystem::exists(made);
  if (c.atStartup) {
    EXPECT_TRUE(happened) << "the attempt itself does not work; log: " << response.log;
    EXPECT_EQ(response.log, "");
    EXPECT_EQ(response.exitStatus, 0);
    EXPECT_NE(response.page.find("</body></html>"), std::string::npos) << response.page;
  } else {
    EXPECT_FALSE(happened) << "made once started";
    EXPECT_TRUE(std::regex_match(response.log,
                                 std::regex("cgidemo: system call [0-9]+ refused: the process is confined once "
                                            "started; the run ends\n")))
        << response.log;
    EXPECT_EQ(response.exitStatus, 128 + SIGSYS);  // as a process killed by SIGSYS, without its core file
    EXPECT_EQ(response.page.find("</body></html>"), std::string::npos) << response.page;
  }
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, EscapeAttempt,
                         testing::Values(AttemptCase{"FileAtStartup", "file", true},
                                         AttemptCase{"FileOnceStarted", "file", false},
                                         AttemptCase{"SocketAtStartup", "socket", true},
                                         AttemptCase{"SocketOnceStarted", "socket", false},
                                         AttemptCase{"ProgramAtStartup", "program", true},
                                         AttemptCase{"ProgramOnceStarted", "program", false}),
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
