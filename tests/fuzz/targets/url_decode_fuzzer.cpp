// URL decoding of any bytes: nothing read or written past the bounds (the
// sanitizers watch), the result never longer than the text, EncodeURL's
// output decoding back to the original, and the C entries agreeing with the
// C++ core.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "quenmark.h"
#include "url_codec.h"

namespace {

void Require(bool holds, const char *property) {
  if (holds) return;
  std::fprintf(stderr, "url_decode: %s does not hold\n", property);
  std::abort();
}

std::string_view Bytes(CountedString text) { return {text != nullptr ? text : "", CountedStringLength(text)}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);

  // An output buffer of exactly the text's size: a longer result would be a
  // write past it.
  std::unique_ptr<char[]> out(new char[size]);
  const std::size_t written = quenmark::DecodeURLInto(text, out.get());
  Require(written <= size, "decoding never lengthens");
  const std::string decoded = quenmark::DecodeURL(text);
  Require(decoded == std::string_view(out.get(), written), "DecodeURL matches DecodeURLInto");
  if (text.find_first_of("%+") == std::string_view::npos) Require(decoded == text, "plain text decodes to itself");

  const std::string encoded = quenmark::EncodeURL(text);
  Require(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~+%") ==
              std::string::npos,
          "the encoding holds only unreserved characters, + and %");
  Require(quenmark::DecodeURL(encoded) == text, "decoding the encoding gives the original");

  // The exported entries take NUL-terminated text: the part before any NUL.
  const std::string cText(text.substr(0, text.find('\0')));
  CountedString viaEntry = URLDecode(cText.c_str());
  Require(Bytes(viaEntry) == quenmark::DecodeURL(cText), "URLDecode matches DecodeURL");
  CountedString encodedViaEntry = URLEncode(cText.c_str());
  CountedString roundTrip = URLDecode(encodedViaEntry);
  Require(Bytes(roundTrip) == cText, "URLDecode(URLEncode(text)) is text");
  CountedStringFree(viaEntry);
  CountedStringFree(encodedViaEntry);
  CountedStringFree(roundTrip);
  return 0;
}
