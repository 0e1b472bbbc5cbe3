// Elevator.exe: the product's integration program. The setup starts it with
// "/REG" switches and relies on nothing it returns; all shell integration of
// the player lives here, so that the player can also repair or remove it on
// its own. Everything is machine-wide (HKEY_LOCAL_MACHINE, native view) and
// points at the "Vesk.exe" in this program's own folder.
//
// Switches, in the order given on the command line:
//   /REG=L1  list Vesk among the system's applications: "Software\Vesk\Capabilities"
//            (name, description, icon, file associations) and its value "Vesk"
//            under "Software\RegisteredApplications"; needs the file types of R1,
//            so it registers them too
//   /REG=D1  make "Vesk.exe" known to the shell by name: the "App Paths" entry and
//            "Software\Classes\Applications\Vesk.exe" (friendly name, open command,
//            supported types)
//   /REG=R1  the file types "Vesk.AssocFile.<EXT>" of the media extensions and an
//            "OpenWithProgids" entry for each extension (offered in "Open with",
//            nothing taken over)
//   /REG=M1  the context-menu entries "Play with Vesk" on folders and
//            "Add to Vesk playlist" on audio files
//   /REG=R2  make Vesk the handler of the media extensions; the handler found
//            before is kept under "Vesk.PreviousProgId" and given back by /REG=U
//   /REG_UI  show the system's own page for choosing default programs for Vesk
//            (since Windows 8 a program may no longer make itself the user's choice)
//   /REG=U   remove everything the other switches register
// Exit code: 0 done, 1 some registry change failed, 2 bad command line.

#include "uxl/sys/win32/handles.h"
#include "uxl/sys/win32/win.h"
#include "uxl/utils/path.h"
#include "uxl/utils/win32/filesystem.h"
#include "uxl/utils/win32/registry.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using uxl::RegistryDeleteKeyTree;
using uxl::RegistryDeleteValue;
using uxl::RegistryOpenKeyRead;
using uxl::RegistryOpenKeyWrite;
using uxl::RegistryReadString;
using uxl::RegistryWriteString;

constexpr char16_t kAppName[] = u"Vesk";
constexpr char16_t kCapabilities[] = u"Software\\Vesk\\Capabilities";
constexpr char16_t kProductKey[] = u"Software\\Vesk";
constexpr char16_t kRegisteredApplications[] = u"Software\\RegisteredApplications";
constexpr char16_t kClasses[] = u"Software\\Classes\\";
constexpr char16_t kApplicationKey[] = u"Software\\Classes\\Applications\\Vesk.exe";
constexpr char16_t kAppPathKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Vesk.exe";
constexpr char16_t kFolderMenuKey[] = u"Software\\Classes\\Directory\\shell\\Vesk.Play";
constexpr char16_t kAudioMenuKey[] = u"Software\\Classes\\SystemFileAssociations\\audio\\shell\\Vesk.Enqueue";
constexpr char16_t kPreviousProgId[] = u"Vesk.PreviousProgId";

struct TMediaType {
  const char16_t* Extension;
  const char16_t* Description;
};

constexpr TMediaType kMediaTypes[] = {
    {u".wav", u"Wave sound"},       {u".mp3", u"MP3 audio"},    {u".flac", u"FLAC audio"},
    {u".ogg", u"Ogg Vorbis audio"}, {u".m3u", u"M3U playlist"},
};

const char16_t kHelp[] =
    u"Elevator.exe - shell integration of the Vesk player\r\n"
    u"\r\n"
    u"Usage: Elevator.exe SWITCH...\r\n"
    u"  /REG=L1  list Vesk among the system's applications (RegisteredApplications)\r\n"
    u"  /REG=D1  register Vesk.exe under App Paths and Classes\\Applications\r\n"
    u"  /REG=R1  register the media file types and offer Vesk in \"Open with\"\r\n"
    u"  /REG=M1  add \"Play with Vesk\" and \"Add to Vesk playlist\" to context menus\r\n"
    u"  /REG=R2  make Vesk the handler of .wav .mp3 .flac .ogg .m3u\r\n"
    u"  /REG_UI  show the system's default-programs page for Vesk\r\n"
    u"  /REG=U   remove all of the above\r\n"
    u"  /?       this text\r\n"
    u"Exit code: 0 done, 1 a registry change failed, 2 bad command line.\r\n";

std::u16string ProgIdOf(const TMediaType& type) {
  std::u16string id = u"Vesk.AssocFile.";
  for (const char16_t* c = type.Extension + 1; *c; ++c)
    id += (*c >= u'a' && *c <= u'z') ? static_cast<char16_t>(*c - u'a' + u'A') : *c;
  return id;
}

// Collects whether every write of a switch succeeded.
class TRegistrar {
 public:
  explicit TRegistrar(std::u16string folder) : Folder_(std::move(folder)), Player_(Folder_ + u"Vesk.exe") {}

  bool Ok() const noexcept { return Ok_; }

  void ListApplication() {
    RegisterFileTypes();
    SetValues(kCapabilities, {{u"ApplicationName", kAppName},
                              {u"ApplicationDescription", u"Vesk plays music and playlists."},
                              {u"ApplicationIcon", Player_ + u",0"}});
    for (const auto& type : kMediaTypes)
      SetValues(std::u16string(kCapabilities) + u"\\FileAssociations", {{type.Extension, ProgIdOf(type)}});
    SetValues(kRegisteredApplications, {{kAppName, kCapabilities}});
  }

  void RegisterApplication() {
    SetValues(kAppPathKey, {{u"", Player_}, {u"Path", Folder_}});
    SetValues(kApplicationKey, {{u"FriendlyAppName", kAppName}});
    SetValues(std::u16string(kApplicationKey) + u"\\shell\\open\\command", {{u"", OpenCommand(false)}});
    for (const auto& type : kMediaTypes)
      SetValues(std::u16string(kApplicationKey) + u"\\SupportedTypes", {{type.Extension, u""}});
  }

  void RegisterFileTypes() {
    for (const auto& type : kMediaTypes) {
      const std::u16string progId = std::u16string(kClasses) + ProgIdOf(type);
      SetValues(progId, {{u"", type.Description}});
      SetValues(progId + u"\\DefaultIcon", {{u"", Player_ + u",0"}});
      SetValues(progId + u"\\shell\\open\\command", {{u"", OpenCommand(false)}});
      SetValues(std::u16string(kClasses) + type.Extension + u"\\OpenWithProgids", {{ProgIdOf(type), u""}});
    }
  }

  void RegisterContextMenu() {
    SetValues(kFolderMenuKey, {{u"", u"Play with Vesk"}, {u"Icon", Player_ + u",0"}});
    SetValues(std::u16string(kFolderMenuKey) + u"\\command", {{u"", OpenCommand(false)}});
    SetValues(kAudioMenuKey, {{u"", u"Add to Vesk playlist"}, {u"Icon", Player_ + u",0"}});
    SetValues(std::u16string(kAudioMenuKey) + u"\\command", {{u"", OpenCommand(true)}});
  }

  void AssociateFiles() {
    RegisterFileTypes();
    for (const auto& type : kMediaTypes) {
      const std::u16string progId = ProgIdOf(type);
      const uxl::win::UniqueKey key =
          RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, std::u16string(kClasses) + type.Extension, true);
      if (!key) {
        Ok_ = false;
        continue;
      }
      const std::u16string previous = RegistryReadString(key.get(), u"");
      // Keep the first foreign handler only: a second /REG=R2 must not record
      // Vesk itself as the handler to give back.
      if (previous != progId && !uxl::RegistryValueExists(key.get(), kPreviousProgId))
        Ok_ &= RegistryWriteString(key.get(), kPreviousProgId, previous);
      Ok_ &= RegistryWriteString(key.get(), u"", progId);
    }
    ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  }

  void ShowAssociationUI() {
    const uxl::win::ScopedComInit com;
    uxl::win::ComPtr<IApplicationAssociationRegistrationUI> ui;
    if (FAILED(::CoCreateInstance(CLSID_ApplicationAssociationRegistrationUI, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IApplicationAssociationRegistrationUI, ui.put_void())))
      return;
    // The page is the user's business; whether it could be shown changes nothing here.
    ui->LaunchAdvancedAssociationUI(L"Vesk");
  }

  void Unregister() {
    if (const uxl::win::UniqueKey key =
            RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, kRegisteredApplications, false))
      RegistryDeleteValue(key.get(), kAppName);
    DeleteTree(kCapabilities);
    DeleteIfEmpty(kProductKey);
    DeleteTree(kAppPathKey);
    DeleteTree(kApplicationKey);
    DeleteTree(kFolderMenuKey);
    DeleteTree(kAudioMenuKey);
    for (const auto& type : kMediaTypes) {
      const std::u16string progId = ProgIdOf(type);
      const std::u16string extension = std::u16string(kClasses) + type.Extension;
      if (const uxl::win::UniqueKey key = RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, extension, false)) {
        if (RegistryReadString(key.get(), u"") == progId) {
          const std::u16string previous = RegistryReadString(key.get(), kPreviousProgId);
          Ok_ &= previous.empty() ? RegistryDeleteValue(key.get(), u"")
                                  : RegistryWriteString(key.get(), u"", previous);
        }
        RegistryDeleteValue(key.get(), kPreviousProgId);
      }
      if (const uxl::win::UniqueKey key =
              RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, extension + u"\\OpenWithProgids", false))
        RegistryDeleteValue(key.get(), progId);
      DeleteIfEmpty(extension + u"\\OpenWithProgids");
      DeleteIfEmpty(extension);
      DeleteTree(std::u16string(kClasses) + progId);
    }
    ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  }

 private:
  struct TValue {
    std::u16string Name;
    std::u16string Data;
  };

  std::u16string OpenCommand(bool enqueue) const {
    return u"\"" + Player_ + u"\"" + (enqueue ? u" /ADD" : u"") + u" \"%1\"";
  }

  void SetValues(std::u16string_view path, std::initializer_list<TValue> values) {
    const uxl::win::UniqueKey key = RegistryOpenKeyWrite(HKEY_LOCAL_MACHINE, path, true);
    if (!key) {
      Ok_ = false;
      return;
    }
    for (const auto& value : values) Ok_ &= RegistryWriteString(key.get(), value.Name, value.Data);
  }

  // A key that is not there is already removed.
  void DeleteTree(std::u16string_view path) {
    if (RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, path)) Ok_ &= RegistryDeleteKeyTree(HKEY_LOCAL_MACHINE, path);
  }

  // Keys that may have existed before Vesk (an extension's key) or that other
  // programs share go only when nothing is left in them.
  void DeleteIfEmpty(const std::u16string& path) {
    DWORD subkeys = 0;
    DWORD values = 0;
    {
      const uxl::win::UniqueKey key = RegistryOpenKeyRead(HKEY_LOCAL_MACHINE, path);
      if (!key) return;
      if (::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                             nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return;
    }
    if (subkeys == 0 && values == 0) DeleteTree(path);
  }

  std::u16string Folder_;
  std::u16string Player_;
  bool Ok_ = true;
};

void Print(std::u16string_view text) {
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  if (::GetConsoleMode(out, &mode)) {
    ::WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  // Redirected output: UTF-8, as a pipe reader expects.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(text.data()),
                                         static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(text.data()),
                        static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
  ::WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::u16string Upper(std::u16string_view text) {
  std::u16string result(text);
  for (auto& c : result)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  std::vector<std::u16string> switches;
  for (int i = 1; i < argc; ++i) {
    std::u16string arg = Upper(uxl::win::U(argv[i]));
    if (!arg.empty() && arg[0] == u'-') arg[0] = u'/';
    if (arg == u"/?" || arg == u"/H" || arg == u"/HELP" || arg == u"//HELP") {
      Print(kHelp);
      return 0;
    }
    switches.push_back(std::move(arg));
  }
  if (switches.empty()) {
    Print(kHelp);
    return 2;
  }
  // Check the whole line first: a mistyped switch changes nothing at all.
  static const std::u16string_view known[] = {u"/REG=L1", u"/REG=D1", u"/REG=R1", u"/REG=M1",
                                              u"/REG=R2", u"/REG_UI", u"/REG=U"};
  for (const auto& s : switches) {
    bool found = false;
    for (const auto k : known) found |= (s == k);
    if (!found) {
      Print(u"Elevator.exe: unknown switch " + s + u"\r\n\r\n" + kHelp);
      return 2;
    }
  }

  TRegistrar registrar(uxl::GetExeFolder());
  for (const auto& s : switches) {
    if (s == u"/REG=L1")
      registrar.ListApplication();
    else if (s == u"/REG=D1")
      registrar.RegisterApplication();
    else if (s == u"/REG=R1")
      registrar.RegisterFileTypes();
    else if (s == u"/REG=M1")
      registrar.RegisterContextMenu();
    else if (s == u"/REG=R2")
      registrar.AssociateFiles();
    else if (s == u"/REG_UI")
      registrar.ShowAssociationUI();
    else if (s == u"/REG=U")
      registrar.Unregister();
  }
  return registrar.Ok() ? 0 : 1;
}
