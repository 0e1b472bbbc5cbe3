/*
 * Fills the script's groups from an XML tree: the licence comes from setup/license, and the other
 * groups and the settings come from the children of product, matched by element name.
 */
#include "installer/script/installer_script.h"

#include "uxl/fileformats/xml_document.h"
#include "uxl/fileformats/xml_node.h"

namespace installer {

using uxl::TUXLXMLNode;
using uxl::XMLSameName;

TInstallerScript::TInstallerScript() = default;

void TInstallerScript::Load(const TUXLXMLNode& root) {
  TUXLXMLNode* node = nullptr;
  // Node is reused as the out-parameter of the second lookup; the licence is loaded only when both
  // elements exist.
  if (root.FindNode("setup", node) && node->FindNode("license", node)) License.Load(*node);

  TUXLXMLNode* product = nullptr;
  if (!root.FindNode("product", product)) return;
  for (int i = 0; i < product->Count(); ++i) {
    const TUXLXMLNode& part = *product->Nodes(i);
    if (XMLSameName(part.NodeName, "Components")) {
      Components.Load(part);
    } else if (XMLSameName(part.NodeName, "Actions")) {
      Actions.Load(part);
    } else if (XMLSameName(part.NodeName, "Settings")) {
      for (int k = 0; k < part.Count(); ++k) {
        const auto& attributes = part.Nodes(k)->Attributes();
        // Each child of Settings becomes one "name=value" line, which GetSetting reads back by
        // name.
        Settings.Add(attributes.GetValue("name") + u"=" + attributes.GetValue("value"));
      }
    } else if (XMLSameName(part.NodeName, "Shortcuts")) {
      Shortcuts.Load(part);
    }
  }
}

void TInstallerScript::LoadFromStream(uxl::TStream& stream) {
  uxl::TUXLXMLDocument document(stream);
  if (document.Count() > 0) Load(*document.Nodes(0));
}

std::u16string TInstallerScript::GetSetting(std::u16string_view name) const {
  return Settings.Values(name);
}

}  // namespace installer
