// ReadLn reads standard input; these tests put a pipe there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <thread>

#include "quenmark.h"

namespace {

// Replaces standard input with the read end of a pipe that a writer thread fills with the given
// bytes, then closes, for the object's lifetime.
class StandardInputPipe {
 public:
  explicit StandardInputPipe(std::string data) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    // Keeps the real standard input so the destructor can put it back.
    saved_ = dup(STDIN_FILENO);
    dup2(ends[0], STDIN_FILENO);
    // After dup2, only STDIN_FILENO holds the read end, so the reader sees end of input once the
    // writer closes its end.
    close(ends[0]);
    // Writing on a thread lets data larger than the pipe's buffer arrive while the test reads it.
    writer_ = std::thread([fd = ends[1], data = std::move(data)] {
      std::size_t done = 0;
      while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      close(fd);
    });
  }
  // Waits for the writer before standard input is restored.
  ~StandardInputPipe() {
    writer_.join();
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }

 private:
  int saved_;
  std::thread writer_;
};

// Copies by the counted length, so NUL bytes are kept; a null result becomes "".
std::string Take(CountedString text) {
  std::string bytes(text ? text : "", CountedStringLength(text));
  CountedStringFree(text);
  return bytes;
}

TEST(ReadLn, ReadsExactlyCountBytes) {
  StandardInputPipe input("item=red+apples and more");
  EXPECT_EQ(Take(ReadLn(15)), "item=red+apples");
  EXPECT_EQ(Take(ReadLn(100)), " and more");  // fewer at the end of input
  EXPECT_EQ(Take(ReadLn(100)), "");
}

// Counts of 0 and -5 read nothing, so the next read still gets all three bytes.
TEST(ReadLn, CountBelowOneGivesEmptyText) {
  StandardInputPipe input("abc");
  EXPECT_EQ(ReadLn(0), nullptr);
  EXPECT_EQ(ReadLn(-5), nullptr);
  EXPECT_EQ(Take(ReadLn(3)), "abc");
}

TEST(ReadLn, LargeBodyArrivingInPiecesIsReadWhole) {
  std::string body(5 * 1024 * 1024 + 17, 'x');
  // A varied byte every 4093 bytes makes misplaced or repeated pieces show in the comparison.
  for (std::size_t i = 0; i < body.size(); i += 4093) body[i] = static_cast<char>(i % 251);
  StandardInputPipe input(body);
  // A claim far beyond the body takes only what arrives.
  EXPECT_EQ(Take(ReadLn(2147483647)), body);
}

}  // namespace
