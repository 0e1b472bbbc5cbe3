#pragma once
// Names of the product's own files that the installer must know: caches it
// does not back up, files and plug-ins that newer versions no longer ship, and
// databases that moved. One table, so a new product version changes one place.

#include <cstdint>
#include <string_view>
#include <utility>

namespace installer::product_files {

// The product's configuration beside the program.
inline constexpr std::u16string_view ConfigFile = u"Vesk.ini";

// Rebuilt by the player from the music files, so not worth a place in a backup.
inline constexpr std::u16string_view AlbumArtCacheFiles[] = {u"AlbumArt.cache", u"AlbumArt.idx",
                                                             u"Thumbnails.cache", u"Thumbnails.idx"};
// Replaced by every installation; an old copy in a backup would only mislead.
inline constexpr std::u16string_view UpdaterFile = u"VeskUpdater.exe";

// An audio codec old versions put into the Windows system folder.
inline constexpr std::u16string_view ObsoleteCodecLibrary = u"vesk_mpa.acm";

// Plug-in folders below "Plugins\" that later versions dropped or built in.
struct TObsoletePluginFolder {
  std::u16string_view Name;
  // Removed when the installed version id is below this; 0: always removed.
  int32_t BelowVersion;
};
inline constexpr TObsoletePluginFolder ObsoletePluginFolders[] = {
    {u"Visualization", 4002}, {u"Scrobbler", 4002},  {u"Lyrics", 4002},
    {u"CDRipper", 4002},      {u"Equalizer", 4002},  {u"AudioCD", 4699},
    {u"WinampDSP", 5030},     {u"InternetRadio", 0}, {u"AutoUpdate", 0},
};

// Skins of versions before 4.50, in "Skins\", that no longer load.
inline constexpr std::u16string_view ObsoleteSkinFiles[] = {u"Classic.vsk", u"Crystal.vsk"};

// Where in HKEY_LOCAL_MACHINE the integration program ("Elevator.exe")
// registers the player, for the log of what it changed: keys with all below
// them, or the subkeys of a key whose names begin with a prefix.
inline constexpr std::pair<std::u16string_view, std::u16string_view> IntegrationRegistryAreas[] = {
    {u"Software\\Vesk", u""},
    {u"Software\\RegisteredApplications", u""},
    {u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Vesk.exe", u""},
    {u"Software\\Classes", u"."},
    {u"Software\\Classes", u"Vesk."},
    {u"Software\\Classes\\Applications\\Vesk.exe", u""},
    {u"Software\\Classes\\Directory\\shell\\Vesk.Play", u""},
    {u"Software\\Classes\\SystemFileAssociations\\audio\\shell\\Vesk.Enqueue", u""},
};

// Album-art databases of a profile folder.
inline constexpr std::u16string_view OldAlbumArtDatabase = u"AlbumArt.db";         // before 4.60
inline constexpr std::u16string_view AlbumArtCacheDatabase = u"AlbumArtCache.db";  // before 5.20
inline constexpr std::u16string_view OldCustomAlbumArtDatabase = u"CustomArt.db";  // before 5.20
inline constexpr std::u16string_view CustomAlbumArtDatabase = u"Vesk-CustomArt.db";

}  // namespace installer::product_files
