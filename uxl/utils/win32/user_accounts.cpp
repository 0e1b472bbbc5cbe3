/*
 * Builds a list of user accounts, each with its profile folder and its application-data folder.
 * Populate adds the current user from the shell's folders. It then walks the machine's profile
 * list and reads each SID's profile path from there, and its AppData folder from that user's hive,
 * or else from the default user's. TUXLUserAccountInfoList::Add drops a null account and any
 * account that compares equal to one already listed.
 */
#include "uxl/utils/win32/user_accounts.h"

#include "uxl/sys/win32/win.h"
#include "uxl/text/text_utils.h"
#include "uxl/utils/exception.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"
#include "uxl/utils/win32/shell.h"

#include <shlobj.h>

#include <algorithm>

namespace uxl {

namespace {

constexpr std::u16string_view ProfileListKey =
    u"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\";
constexpr std::u16string_view ShellFoldersKey =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders\\";
// Used for accounts whose own registry hive is not loaded (nobody logged on).
constexpr std::u16string_view DefaultUser = u".DEFAULT";

std::u16string CurrentUserName() {
  wchar_t buffer[129] = {};
  DWORD size = static_cast<DWORD>(std::size(buffer));
  // GetUserNameW fails when the name and its NUL do not fit in the buffer; an empty name is
  // returned then.
  if (!::GetUserNameW(buffer, &size)) return {};
  return std::u16string(win::U(buffer));
}

// Raises the system error when the expansion fails.
std::u16string ExpandEnvironment(const std::u16string& text) {
  // Starts with room for the text as it is, and never less than 260 units.
  std::u16string result(std::max<size_t>(text.size() + 1, 260), u'\0');
  for (;;) {
    const DWORD needed =
        ::ExpandEnvironmentStringsW(win::W(text), win::W(result), static_cast<DWORD>(result.size()));
    if (needed == 0) RaiseLastOSError();
    // needed counts the NUL, so on success the result keeps needed - 1 characters; a larger needed
    // grows the buffer and the loop expands again.
    if (needed <= result.size()) {
      result.resize(needed - 1);
      return result;
    }
    result.resize(needed);
  }
}

std::u16string WithoutTrailingDelimiter(std::u16string path) {
  while (path.size() > 3 && path.back() == u'\\') path.pop_back();
  return path;
}

std::unique_ptr<TUXLUserAccountInfo> ReadAccount(const std::u16string& sid) {
  const win::UniqueKey key = RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, std::u16string(ProfileListKey) + sid);
  // Each missing step yields nullptr, which Add then rejects.
  if (!key) return nullptr;
  const std::u16string stored = RegistryReadString(key.get(), u"ProfileImagePath");
  if (stored.empty()) return nullptr;
  const std::u16string profile = WithoutTrailingDelimiter(ExpandEnvironment(stored));
  // A profile that is listed in the registry but absent from disk gives no account.
  if (profile.empty() || !DirectoryExists(profile)) return nullptr;

  win::UniqueKey folders = RegistryOpenKeyRead(HKEY_USERS, sid + u"\\" + std::u16string(ShellFoldersKey));
  if (!folders)
    folders = RegistryOpenKeyRead(HKEY_USERS,
                                  std::u16string(DefaultUser) + u"\\" + std::u16string(ShellFoldersKey));
  if (!folders) return nullptr;
  // The default user's folders name "%USERPROFILE%", which must become this
  // account's folder, not the caller's: so the value is not expanded as a whole.
  const std::u16string appData =
      ReplaceText(RegistryReadString(folders.get(), u"AppData"), u"%USERPROFILE%", profile, true);
  if (appData.empty()) return nullptr;

  auto account = std::make_unique<TUXLUserAccountInfo>();
  // The user name is taken from the last part of the profile folder's path, not from the account's
  // logon name.
  account->UserName = ExtractFileName(profile);
  account->ProfilePath = IncludeTrailingPathDelimiter(profile);
  account->AppDataPath = IncludeTrailingPathDelimiter(appData);
  return account;
}

}  // namespace

// Each existing item is compared with the type's operator==; a match leaves the list unchanged and
// returns false.
bool TUXLUserAccountInfoList::Add(std::unique_ptr<TUXLUserAccountInfo> account) {
  if (!account) return false;
  for (const auto& item : Items_)
    if (*item == *account) return false;
  Items_.push_back(std::move(account));
  return true;
}

void TUXLUserAccounts::Populate(TUXLUserAccountInfoList& list) {
  auto current = std::make_unique<TUXLUserAccountInfo>();
  current->UserName = CurrentUserName();
  // GetSpecialFolder falls back to the temporary folder when the shell cannot resolve a folder.
  current->ProfilePath = GetSpecialFolder(CSIDL_PROFILE);
  current->AppDataPath = GetSpecialFolder(CSIDL_APPDATA);
  list.Add(std::move(current));

  RegistryEnumKeys(HKEY_LOCAL_MACHINE, ProfileListKey, [&](const std::u16string& sid) {
    // Copies the system keeps of a damaged profile.
    if (MatchesMaskList(u"*.bak;", ExtractFileExt(sid))) return;
    // A null from ReadAccount is refused by Add, so accounts that cannot be read are skipped.
    list.Add(ReadAccount(sid));
  });
}

}  // namespace uxl
