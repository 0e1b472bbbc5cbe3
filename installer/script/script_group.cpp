/*
 * Reads a script group from its XML element into owned entries kept in document order; Find
 * returns the first entry that fits a language.
 */
#include "installer/script/script_group.h"

#include "uxl/fileformats/xml_node.h"

namespace installer {

TInstallerScriptFile& TInstallerScriptGroup::Add() {
  Items_.push_back(std::make_unique<TInstallerScriptFile>());
  return *Items_.back();
}

void TInstallerScriptGroup::LoadItem(const uxl::TUXLXMLNode& node) {
  // Other elements are skipped; every attribute other than name and lang-family is kept for the
  // script check.
  if (!uxl::XMLSameName(node.NodeName, "File")) return;
  TInstallerScriptFile& file = Add();
  file.Name = node.Attributes().GetValue("name");
  file.LangFamily = node.Attributes().GetValue("lang-family");
  file.Value = node.NodeValue;
  for (const auto& attribute : node.Attributes().All())
    if (!uxl::XMLSameName(attribute.Name, "name") && !uxl::XMLSameName(attribute.Name, "lang-family"))
      file.UnknownAttributes.push_back(attribute.Name);
}

void TInstallerScriptGroup::Load(const uxl::TUXLXMLNode& node) {
  for (int i = 0; i < node.Count(); ++i) LoadItem(*node.Nodes(i));
  // An element with text and no children becomes a single entry whose Name is that text.
  if (node.Count() == 0 && !node.NodeValue.empty()) Add().Name = node.NodeValue;
}

TInstallerScriptFile* TInstallerScriptGroup::Items(int index) const noexcept {
  return index >= 0 && index < Count() ? Items_[static_cast<size_t>(index)].get() : nullptr;
}

bool TInstallerScriptGroup::Find(std::u16string_view langFamily, TInstallerScriptFile*& file) const {
  for (const auto& item : Items_) {
    // An entry with no family matches any language, so one listed before a language's own entry
    // wins.
    if (item->MatchesLangFamily(langFamily)) {
      file = item.get();
      return true;
    }
  }
  file = nullptr;
  return false;
}

}  // namespace installer
