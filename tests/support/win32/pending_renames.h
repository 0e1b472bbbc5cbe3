#pragma once
// The system's list of files to rename or delete when it next starts
// ("PendingFileRenameOperations" of the session manager), for tests that check
// what a run scheduled.

#include <string>
#include <string_view>

namespace vesk_test {

inline constexpr char16_t SessionManagerKey[] = u"System\\CurrentControlSet\\Control\\Session Manager";

// The raw multi-string value; empty when there is none.
std::u16string PendingRenames();
// Puts back a list PendingRenames read: a test's scheduled deletions would
// otherwise pile up in the prefix.
void RestorePendingRenames(const std::u16string& data);
// Path is listed for deletion: its NT form ("\??\C:\...") followed by an empty target.
bool IsScheduledForDeletion(std::u16string_view path);

}  // namespace vesk_test
