// What the process was started with: its command line, its environment and
// the system's settings for text and numbers.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Keeps the arguments main() received, on platforms that hand the program
// separate arguments.
void RememberArguments(int argc, char **argv);

// The program's argument text as one string: everything after its own name,
// empty when there is none. Where the program gets separate arguments they
// are joined by single blanks (a web server puts the words of an index-style
// query there); on Windows it is the command line itself, without the
// program's name and the blanks after it, in the system code page.
std::string CommandLineText();

// Makes the C library's character and number functions follow the system's
// settings (setlocale).
void UseSystemLocale();

// The value of the named variable; empty text when it is not set.
std::string EnvironmentVariable(const char *name);

// The environment's entries in its own order, each NAME=value, read by
// position in constant time. Windows text is given in the system code page.
class EnvironmentEntries {
 public:
  EnvironmentEntries();
  std::size_t Count() const { return count_; }
  // Entry number index, counting from 0; index is below Count().
  std::string_view At(std::size_t index) const { return entries_[index]; }

 private:
  const char *const *entries_ = nullptr;
  std::size_t count_ = 0;
  // Owns the text entries_ points into where the platform makes a converted
  // copy of its environment; empty where entries_ is the C runtime's own
  // list. (A unique_ptr with a plain deleter: a shared_ptr's reference count
  // reads the C library's thread check directly, a copy relocation more for
  // the loader at every start, for a list nobody shares.)
  std::unique_ptr<const void, void (*)(const void *)> copy_{nullptr, [](const void *) {}};
};

}  // namespace platform
