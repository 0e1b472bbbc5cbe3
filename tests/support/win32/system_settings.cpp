/*
 * Sets per-user registry values for a scope and puts them back, and reads the settings the current
 * process started with. ScopedUserDword records whether its value existed and its old number, then
 * on destruction writes it back or deletes it; ScopedDpi and ScopedColorScheme are built on it,
 * the latter also broadcasting WM_SETTINGCHANGE after setting and after restoring. RealFontFace
 * asks GDI for the full face name a requested font resolves to.
 */
#include "tests/support/win32/system_settings.h"

#include "uxl/sys/win32/handles.h"
#include "uxl/utils/win32/registry.h"

#include <memory>
#include <utility>
#include <vector>

namespace vesk_test::ui {

namespace {

constexpr char16_t kDesktopKey[] = u"Control Panel\\Desktop";
constexpr char16_t kPersonalizeKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

}  // namespace

ScopedUserDword::ScopedUserDword(std::u16string path, std::u16string name, uint32_t value)
    : Path_(std::move(path)), Name_(std::move(name)) {
  const uxl::win::UniqueKey key = uxl::RegistryOpenKeyWrite(HKEY_CURRENT_USER, Path_, true);
  if (!key) return;
  // Old_ stays empty when the value was absent, which is how the destructor chooses between
  // deleting and writing back.
  if (uxl::RegistryValueExists(key.get(), Name_)) Old_ = uxl::RegistryReadInteger(key.get(), Name_, 0);
  uxl::RegistryWriteInteger(key.get(), Name_, value);
}

ScopedUserDword::~ScopedUserDword() {
  const uxl::win::UniqueKey key = uxl::RegistryOpenKeyWrite(HKEY_CURRENT_USER, Path_, true);
  if (!key) return;
  if (Old_)
    uxl::RegistryWriteInteger(key.get(), Name_, *Old_);
  else
    uxl::RegistryDeleteValue(key.get(), Name_);
}

ScopedDpi::ScopedDpi(uint32_t dpi) : Value_(kDesktopKey, u"LogPixels", dpi) {}

ScopedColorScheme::ScopedColorScheme(bool dark) {
  // The stored value is inverted: dark writes 0, light writes 1.
  Value_.emplace(kPersonalizeKey, u"AppsUseLightTheme", dark ? 0 : 1);
  BroadcastColorSchemeChange();
}

ScopedColorScheme::~ScopedColorScheme() {
  // The old value goes back before the windows are told to read it again.
  Value_.reset();
  BroadcastColorSchemeChange();
}

void BroadcastColorSchemeChange() {
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"),
                        SMTO_ABORTIFHUNG, 5000, &result);
}

uint32_t SystemDpi() {
  return ::GetDpiForSystem();
}

bool AppsUseDarkScheme() {
  const uxl::win::UniqueKey key = uxl::RegistryOpenKeyRead(HKEY_CURRENT_USER, kPersonalizeKey);
  // A missing key or value reads as 1, so it counts as light.
  return key && uxl::RegistryReadInteger(key.get(), u"AppsUseLightTheme", 1) == 0;
}

std::u16string RealFontFace(std::u16string_view face) {
  LOGFONTW font{};
  font.lfHeight = -12;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  // At most LF_FACESIZE - 1 characters are copied, leaving the zeroed last element as the
  // terminator: a 40-character name keeps its first 31.
  const std::u16string asked(face.substr(0, LF_FACESIZE - 1));
  std::copy(asked.begin(), asked.end(), font.lfFaceName);
  struct DcDeleter {
    void operator()(HDC dc) const noexcept { ::DeleteDC(dc); }
  };
  struct FontDeleter {
    void operator()(HFONT f) const noexcept { ::DeleteObject(f); }
  };
  const std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter> dc(::CreateCompatibleDC(nullptr));
  const std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter> handle(::CreateFontIndirectW(&font));
  if (!dc || !handle) return {};
  const HGDIOBJ old = ::SelectObject(dc.get(), handle.get());
  std::u16string name;
  // The first call with no buffer returns the needed size; it is 0 for a font without outline
  // metrics, which leaves the name empty.
  if (const UINT size = ::GetOutlineTextMetricsW(dc.get(), 0, nullptr)) {
    std::vector<unsigned char> buffer(size);
    auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
    if (::GetOutlineTextMetricsW(dc.get(), size, metrics))
      name = reinterpret_cast<const char16_t*>(buffer.data() +
                                               reinterpret_cast<uintptr_t>(metrics->otmpFaceName));
  }
  ::SelectObject(dc.get(), old);
  return name;
}

}  // namespace vesk_test::ui
