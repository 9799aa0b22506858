// The standard handles, read and written with ReadFile and WriteFile: bytes
// as they are, no text-mode translation.
#include <windows.h>

#include <cstdlib>

#include "standard_streams/standard_streams.h"

namespace platform {
namespace {

// At most this much per call, so the count fits a DWORD and a long.
constexpr std::size_t kLargestCall = 1u << 30;

bool IsOpen(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
  SetLastError(NO_ERROR);
  return GetFileType(handle) != FILE_TYPE_UNKNOWN || GetLastError() == NO_ERROR;
}

DWORD CallSize(std::size_t length) { return static_cast<DWORD>(length < kLargestCall ? length : kLargestCall); }

}  // namespace

bool StandardOutputUsable() { return IsOpen(GetStdHandle(STD_OUTPUT_HANDLE)); }

bool StandardOutputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

// Nothing to do: Windows sends no signal when the reader of a pipe goes
// away; the write fails (ERROR_NO_DATA) and the caller drops the rest.
void SurviveVanishedReader() {}

long WriteStandardOutput(const char *bytes, std::size_t length) {
  DWORD written = 0;
  if (!WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes, CallSize(length), &written, nullptr)) return -1;
  return static_cast<long>(written);
}

// A pipe whose writer has closed it reports ERROR_BROKEN_PIPE: the end of
// input, as is every other failure to read.
long ReadStandardInput(char *bytes, std::size_t length) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (!IsOpen(input)) return 0;
  DWORD got = 0;
  if (!ReadFile(input, bytes, CallSize(length), &got, nullptr)) return 0;
  return static_cast<long>(got);
}

void WriteStandardError(const char *bytes, std::size_t length) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes, CallSize(length), &written, nullptr);
}

// In a DLL the C runtime runs these when the DLL is unloaded at process exit.
bool CallAtExit(void (*function)()) { return std::atexit(function) == 0; }

}  // namespace platform
