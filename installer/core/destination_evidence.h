#pragma once
// Reads what a destination folder holds for the decision of what it may be
// taken for (installer/ownership/destination_ownership.h): the uninstaller,
// its record, the product's uninstall entry and configuration.

#include "installer/ownership/destination_ownership.h"

#include <string>
#include <string_view>

namespace installer {

// RegisteredHere and ConfigNamesVersion are the product's to know and are
// handed in; the rest is read from Dest (ending with "\"). ProductName is
// what the product's own uninstaller carries in its version resource.
TDestEvidence GatherDestEvidence(std::u16string_view dest, std::u16string_view productName,
                                 bool registeredHere, bool configNamesVersion);

// The "ProductName" of an executable's version resource; empty when it has
// none or cannot be read. Read from the resource directly: the version
// library is not among the libraries the setup may load.
std::u16string ExecutableProductName(std::u16string_view path);

}  // namespace installer
