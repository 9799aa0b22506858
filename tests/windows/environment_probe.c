/* Writes its environment block to standard output, each entry in the system
 * code page and followed by a NUL: what a Windows process started the same
 * way as the program finds in its environment, read independently of the
 * program. */
#include <windows.h>

#include <stdlib.h>
#include <string.h>
#include <wchar.h>

int main(void) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  wchar_t *block = GetEnvironmentStringsW();
  if (block == NULL) return 1;
  for (const wchar_t *entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
    const int size = WideCharToMultiByte(CP_ACP, 0, entry, -1, NULL, 0, NULL, NULL);
    char *text = malloc((size_t)size);
    if (text == NULL) return 1;
    WideCharToMultiByte(CP_ACP, 0, entry, -1, text, size, NULL, NULL);
    DWORD written = 0;
    WriteFile(out, text, (DWORD)size, &written, NULL); /* the NUL included */
    free(text);
  }
  FreeEnvironmentStringsW(block);
  return 0;
}
