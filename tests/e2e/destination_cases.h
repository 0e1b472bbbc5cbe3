#pragma once
// Folders that cannot be the destination on the test prefix, each with the
// start of the sentence that explains it: shared by the silent run's test
// and the wizard's.

#include <string>
#include <vector>

namespace e2e {

struct TDestinationCase {
  const char* Name;
  std::u16string Folder;    // as a user types it
  std::u16string Sentence;  // a part of the explanation the run shows
};

std::vector<TDestinationCase> RefusedDestinations();

// Folder as a /AUTO= value: quoted, without a trailing "\" (which would
// escape the quote), a bare drive root as it is.
std::u16string CommandLineFolder(const std::u16string& folder);

// "S:" when the harness mapped a drive letter of the prefix to a small file
// system (VESK_SMALL_DRIVE); empty otherwise.
std::u16string SmallDrive();

}  // namespace e2e
