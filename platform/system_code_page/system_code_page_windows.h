// Text between Windows' own UTF-16 and the system code page (CP_ACP), the
// form in which text crosses into the program and the library. Every layer
// converts here, so every text is converted the same way.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::wstring WideFromSystemCodePage(std::string_view text);
// A character the code page lacks becomes the code page's default character.
std::string SystemCodePageFromWide(std::wstring_view text);

}  // namespace platform
