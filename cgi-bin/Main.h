// One whole CGI request, run as a fixed table of statements under one trap.
#pragma once

// Exit statuses.
inline constexpr int kRunCompleted = 0;      // Main returned, or the no-body end
inline constexpr int kStartupFailed = 1;     // a start-up check ended the run

// Thrown by an End row to end the run at once; main() turns it into the
// exit status. It is no failure, so no trap catches it.
class EndOfRun {
 public:
  explicit EndOfRun(int status) : status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

void Main();
