#pragma once
// What the program's own version resource says of it, read before the
// packages are opened: a refusal at the very start can name the product.

#include <string>

namespace installer {

// The version resource's ProductName in its first translation; "the product"
// when the program has no version resource or no such string.
std::u16string ProgramProductName();
// The same name as the resource has it: empty when there is none.
std::u16string VersionProductName();

}  // namespace installer
