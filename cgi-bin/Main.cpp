// Main runs the request as a numbered table of statements; the numbers in the
// comments are the table's rows. One trap covers the whole body: a failing
// row writes one log entry with the current LineMarker and the run goes on
// at the row after it. A condition row whose test fails continues in its
// "true" branch, so each such condition starts out true.

#include "Main.h"

#include <string>
#include <utility>

#include "CGIVariables.h"
#include "Integer16.h"
#include "PageHeader.h"
#include "PostedInput.h"
#include "QueryArguments.h"
#include "RowTrap.h"
#include "RunConfinement.h"
#include "ServerEnvironment.h"
#include "StartupChecks.h"
#include "process/process.h"
#include "support/ArgumentList.h"
#include "support/Quenmark.h"

namespace {

// The line-feed text, set in row 2; only Main reads it.
char LineFeed[2] = "";

[[noreturn]] void End(int status) { throw EndOfRun(status); }

}  // namespace

void Main() {
  int16_t LineMarker = 0;
  std::string HomeLink;
  std::string Quote;
  int32_t ContentLength = 0;
  PostedText PostedValue;
  int16_t EqualsPos = 0;
  int16_t ArgCount = 0;
  ArgumentList ArgList;
  auto row = [&LineMarker](auto &&statement) { return Trap(LineMarker, statement); };

  /* 1 */ row([&] { HomeLink = BuildHomeLink(); });
  /* 2 */ row([&] { LineFeed[0] = '\n'; });
  /* 3 */ row([&] { Quote = "\""; });

  /* 4 */ bool installed = true;
  row([&] { installed = IsDLLInstalled(); });
  if (installed) {
    /* 5 */ bool tooOld = true;
    row([&] { tooOld = quenmark::LibVersion() < MinLibVersion; });
    if (tooOld) {
      /* 6 */ row(WriteWrongVersionEntry);
      /* 7 */ End(kStartupFailed);
    }
  } else {
    /* 8 */ row(WriteNotInstalledEntry);
    /* 9 */ End(kStartupFailed);
  }

  /* 10 */ bool noConsole = true;
  row([&] { noConsole = quenmark::OpenConsole() == -1; });
  if (noConsole) {
    /* 11 */ row(WriteNoConsoleEntry);
    /* 12 */ End(kStartupFailed);
  }

  // Start-up is over: from here on the run can only read the body, write
  // the page and log. Not a row of the table, it changes nothing the table
  // shows; it logs its own failure and the run goes on.
  row(ConfineTheRun);

  /* 13 */ LineMarker = 10;
  /* 14 */ row(WriteCGIHeader);
  /* 15 */ LineMarker = 20;
  /* 16 */ ContentLength = 0;
  /* 17 */ bool lengthGiven = true;
  row([&] { lengthGiven = !platform::EnvironmentVariable(cgi::kContentLength).empty(); });
  if (lengthGiven) {
    /* 18 */ row([&] { ContentLength = ContentLengthFrom(platform::EnvironmentVariable(cgi::kContentLength)); });
  }
  /* 19 */ LineMarker = 30;
  /* 20 */ row([&] { WriteBodyTagLine(Quote); });
  /* 21 */ row(WriteTitleLine);
  /* 22 */ row([&] { WriteHomeLinkLine(HomeLink); });
  /* 23 */ row(WriteVersionAndDateLine);
  /* 24 */ row(WriteConsoleReportLead);
  /* 25 */ bool nativeConsole = true;
  row([&] { nativeConsole = quenmark::InNativeConsole() != 0; });
  if (nativeConsole) {
    /* 26 */ row([&] { WriteNativeConsoleLine(LineFeed); });
  } else {
    /* 27 */ row([&] { WriteWindowedConsoleLine(LineFeed); });
    /* 28 */ row([&] { WriteNotYetConvertedLine(LineFeed); });
    /* 29 */ row([&] { WriteWebServerLine(LineFeed); });
  }

  /* 30 */ if (ContentLength < 1) {
    /* 31 */ row(WriteMissingLengthLine);
    /* 32 */ row(WritePostNeededLine);
    /* 33 */ row(quenmark::CloseConsole);
    /* 34 */ End(kRunCompleted);
  }
  /* 35 */ LineMarker = 40;
  /* 36 */ row([&] { WriteContentLengthLine(ContentLength); });
  /* 37 */ row([&] { WriteCommandLineLine(LineFeed); });
  /* 38 */ LineMarker = 50;
  /* 39 */ row([&] { PostedValue = PostedText(quenmark::ReadLn(ContentLength)); });
  /* 40 */ LineMarker = 60;
  /* 41 */ row([&] { EqualsPos = FindEqualsPos(PostedValue); });
  /* 42 */ row([&] { PostedValue = CutAfterEquals(std::move(PostedValue), EqualsPos); });
  /* 43 */ LineMarker = 70;
  /* 44 */ if (!PostedValue.empty()) {
    /* 45 */ row([&] { WriteDecodedInputLine(PostedValue); });
    /* 46 */ row([&] { WriteRawInputLine(PostedValue); });
    /* 47 */ row([&] { ArgCount = quenmark::GetCGIArgs(platform::EnvironmentVariable(cgi::kQueryString), ArgList); });
    /* 48 */ bool listed = true;
    row([&] { listed = !ArgList.IsEmpty(); });
    if (listed) {
      /* 49 */ row(WriteQueryStringLine);
      /* 50 */ row([&] { WriteEntryCountLine(ArgCount); });
      /* 51 */ int16_t upperBound = 0;
      // Both bounds are narrowed to 16 bits as the loop starts; a list that
      // cannot be bounded ends the listing (row 53 follows).
      bool bounded = row([&] {
        const int16_t lowerBound = ToInteger16(ArgList.LowerBound());
        upperBound = ToInteger16(ArgList.UpperBound());
        ArgCount = lowerBound;
      });
      while (bounded && ArgCount <= upperBound) {
        /* 52 */ row([&] { WriteArgumentLine(ArgCount, ArgList); });
        // Stepping past 32767 overflows: the listing ends there.
        bounded = row([&] { ArgCount = Add16(ArgCount, 1); });
      }
      /* 53 */ row(WriteClosingRuleLine);
    }
  } else {
    /* 54 */ row(WriteNothingInputLine);
  }
  /* 55 */ LineMarker = 80;
  /* 56 */ row(WriteEnvironmentHeading);
  /* 57 */ row(ShowServerEnvironment);
  /* 58 */ row(WritePageEnd);
  /* 59 */ row(quenmark::CloseConsole);
}
