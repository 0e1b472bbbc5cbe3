#pragma once
// Writes packaged files onto the disk, handling targets that are in use.

#include "uxl/text/stream.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace installer {

class TInstallerScriptFile;

class TInstallerExtractHelper {
public:
  void ExtractFile(const TInstallerScriptFile& entry);
  // Creates the folder with its parents; raises EInstallerInstallError "E3".
  void ForceDirectory(std::u16string_view folder);
  // A new writable stream for FileName, or false when the file is to be
  // skipped (same content already there, or the user chose Ignore).
  bool CreateTargetStream(std::u16string_view fileName, uxl::TStream& source,
                          std::unique_ptr<uxl::TStream>& target);
  // Text "Common"/Key with each %s replaced by the next argument.
  std::u16string FormatText(std::u16string_view key, std::initializer_list<std::u16string_view> args);
};

}  // namespace installer
