#include "RepeatedText.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace test {
namespace {

// The block holds 2^20 units, a whole number of pages: a text of 8 GiB then
// takes a few thousand mappings, well below the 65530 Linux allows a process.
std::size_t BlockSize(std::string_view unit) { return unit.size() << 20; }

}  // namespace

RepeatedText::RepeatedText(std::string_view unit, std::uint64_t count) : size_(unit.size() * count) {
  const int file = memfd_create("repeated_text", 0);
  if (file < 0) {
    ADD_FAILURE() << "memfd_create: " << std::strerror(errno);
    return;
  }
  Map(unit, file);
  close(file);  // the mappings keep the block
}

void RepeatedText::Map(std::string_view unit, int file) {
  const std::size_t block = BlockSize(unit);
  ASSERT_EQ(ftruncate(file, static_cast<off_t>(block)), 0) << std::strerror(errno);
  void *filled = mmap(nullptr, block, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
  ASSERT_NE(filled, MAP_FAILED) << std::strerror(errno);
  for (std::size_t at = 0; at < block; at += unit.size()) {
    std::memcpy(static_cast<char *>(filled) + at, unit.data(), unit.size());
  }
  munmap(filled, block);
  // Readable zeros, reserved nowhere, with the copies laid over them: the
  // page left after the last copy ends the text.
  const std::size_t blocks = (size_ + block - 1) / block;
  const std::size_t size = blocks * block + static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  void *region = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(region, MAP_FAILED) << "no " << size << " bytes of address space: " << std::strerror(errno);
  region_ = region;
  regionSize_ = size;
  char *start = static_cast<char *>(region);
  for (std::size_t i = 0; i < blocks; ++i) {
    ASSERT_NE(mmap(start + i * block, block, PROT_READ, MAP_SHARED | MAP_FIXED, file, 0), MAP_FAILED)
        << "copy " << i << " of " << blocks << ": " << std::strerror(errno);
  }
  // The text and the blocks are whole units, so the text starts at a unit's
  // first byte.
  text_ = start + blocks * block - size_;
}

RepeatedText::~RepeatedText() {
  if (region_ != nullptr) munmap(region_, regionSize_);
}

}  // namespace test
