#pragma once
// Natural order: runs of digits compare by their numeric value, other
// characters one by one by the locale comparison with case ignored; when one
// string runs out first it sorts first.

#include <string_view>

namespace uxl {

int CompareLogical(std::u16string_view a, std::u16string_view b);

}  // namespace uxl
