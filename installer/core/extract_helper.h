#pragma once
// Writes packaged files onto the disk, handling targets that are in use.

#include "uxl/text/stream.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

namespace installer {

class TInstallerScriptFile;

class TInstallerExtractHelper {
 public:
  TInstallerExtractHelper();

  void ExtractFile(const TInstallerScriptFile& entry);
  // Creates the folder with its parents; raises EInstallerInstallError "E3".
  void ForceDirectory(std::u16string_view folder);
  // A new writable stream for FileName, or false when the file is to be
  // skipped (same content already there, or the user chose Ignore).
  bool CreateTargetStream(std::u16string_view fileName, uxl::TStream& source,
                          std::unique_ptr<uxl::TStream>& target);
  // Text "Common"/Key with each %s replaced by the next argument.
  std::u16string FormatText(std::u16string_view key, std::initializer_list<std::u16string_view> args);

  // Asks the user what to do with a target that stays in use; answers with
  // the message-box result (IDABORT, IDRETRY, IDIGNORE). Always called on the
  // main thread, never in a silent run (the run stops there as after Abort).
  // The toolkit's warning box with those buttons unless replaced.
  std::function<int(const std::u16string& question)> AskFileInUse;

 private:
  // Upper-cased folders made or found by ExtractFile.
  std::unordered_set<std::u16string> MadeFolders_;
};

}  // namespace installer
