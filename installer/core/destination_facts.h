#pragma once
// The destination rule on this machine: the system's folders, drives and
// free space, and what the product's files of the chosen language take.

#include "installer/destination/destination_rule.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace installer {

class TInstallerResources;

// The bytes of the product's files of the chosen language; 0 while the
// product package unpacks (or when it failed).
uint64_t RequiredProductBytes(TInstallerResources& resources);

// The bytes free to the user on the drive of Folder (which need not exist
// yet: its nearest existing parent answers); none when the system cannot tell.
std::optional<uint64_t> FreeBytesFor(std::u16string_view folder);

// The facts of this machine, with the product's space once it is known.
TDestinationFacts SystemDestinationFacts(TInstallerResources& resources);

// Why Folder is refused as the destination ("Setup cannot install ... into
// ...", then the reason), in the chosen language; empty when it is usable.
// Its space is weighed only once the product package is unpacked.
std::u16string DestinationRefusal(TInstallerResources& resources, std::u16string_view folder);

// The sentence that explains Problem for Folder, in the chosen language;
// empty for None.
std::u16string DestinationProblemText(TInstallerResources& resources, TDestinationProblem problem,
                                      std::u16string_view folder);

}  // namespace installer
