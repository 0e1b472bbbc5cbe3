#pragma once
// A group of entries of the installer script (Components, Actions, Shortcuts, License).

#include "installer/script/script_file.h"

#include <memory>
#include <string_view>
#include <vector>

namespace uxl {
class TUXLXMLNode;
}

namespace installer {

class TInstallerScriptGroup {
 public:
  TInstallerScriptGroup() = default;
  TInstallerScriptGroup(const TInstallerScriptGroup&) = delete;
  TInstallerScriptGroup& operator=(const TInstallerScriptGroup&) = delete;
  virtual ~TInstallerScriptGroup() = default;

  // Appends an entry for every "File" child; a group element with no children
  // and some text becomes one entry named by that text.
  virtual void Load(const uxl::TUXLXMLNode& node);
  // Appends an entry when Node is a "File" element.
  virtual void LoadItem(const uxl::TUXLXMLNode& node);

  int Count() const noexcept { return static_cast<int>(Items_.size()); }
  // Null outside 0..Count-1.
  TInstallerScriptFile* Items(int index) const noexcept;
  // The first entry for any language or for LangFamily.
  bool Find(std::u16string_view langFamily, TInstallerScriptFile*& file) const;
  // Appends an entry and returns it.
  TInstallerScriptFile& Add();

 private:
  std::vector<std::unique_ptr<TInstallerScriptFile>> Items_;
};

}  // namespace installer
