// Log entries as one line each: what the system log and standard error get.
#include <gtest/gtest.h>

#include <string>

#include "event_log/one_line.h"

namespace {

struct Case {
  std::string entry;
  std::string line;
};

TEST(OneLine, DropsOuterLineBreaksAndSeparatesInnerOnes) {
  for (const Case &c : {
           Case{"\r\nDLL QUENMARK.DLL is not installed or in the PATH",
                "DLL QUENMARK.DLL is not installed or in the PATH"},
           Case{"\r\nError:13 (Type mismatch) at line 20", "Error:13 (Type mismatch) at line 20"},
           Case{"Wrong DLL version for this test program version v1.18 found\r\nI want version v1.19",
                "Wrong DLL version for this test program version v1.18 found; I want version v1.19"},
           Case{"Error 48 - Error in loading DLL: x) in IsDLLInstalled()",
                "Error 48 - Error in loading DLL: x) in IsDLLInstalled()"},
           Case{"a\nb\rc", "a; b; c"},                  // a lone LF or CR is a break too
           Case{"\r\n\r\na\r\n\r\nb\r\n", "a; b"},      // runs of breaks count once, trailing ones go
           Case{"\r\n", ""},
           Case{"", ""},
           Case{" a\tb ", " a\tb "},                    // other characters stay
       }) {
    EXPECT_EQ(platform::OneLine(c.entry), c.line) << c.line;
  }
}

}  // namespace
