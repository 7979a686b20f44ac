#pragma once

#include <string>
#include <string_view>

namespace lan {

// Decodes bytes as UTF-8, putting U+FFFD in place of each maximal invalid subsequence, so a
// character cut at a chunk boundary shows as replacement characters on both sides of the cut.
std::string decodeUtf8(std::string_view bytes);

} // namespace lan
