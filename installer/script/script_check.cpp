/*
 * Checks a loaded script without touching the disk and collects one sentence per mistake. Unknown
 * attributes are checked in every group. Component targets are checked for variables, dot parts
 * and full paths, and are collected by normalized target and language. Shortcuts are then checked
 * the same way and must lead to a collected target or to the uninstaller, so the components must
 * be checked before the shortcuts.
 */
#include "installer/script/script_check.h"

#include "installer/script/installer_script.h"
#include "uxl/sys/locale.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

namespace installer {

namespace {

// What the resources replace in a target; names match with case.
constexpr std::array<std::u16string_view, 8> Variables = {u"DEST",    u"TEMP",    u"LINK",      u"NAME",
                                                          u"VERSION", u"DESKTOP", u"STARTMENU", u"PROGRAMS"};
// Written by every setup beside the product's files: a shortcut may lead to it.
constexpr std::u16string_view Uninstaller = u"$DEST\\Uninstall.exe";

// Digits end a variable name: in "$DEST2" the name is "DEST" and "2" stays plain text.
bool IsNameChar(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

// "/" is read as "\"; letter case is ignored, as the file system does.
std::u16string Normalized(std::u16string_view target) {
  std::u16string s(target);
  std::replace(s.begin(), s.end(), u'/', u'\\');
  return uxl::sys::UpperCase(s);
}

std::u16string Quoted(std::u16string_view s) {
  std::u16string quoted;
  quoted.reserve(s.size() + 2);
  quoted.push_back(u'"');
  quoted.append(s);
  quoted.push_back(u'"');
  return quoted;
}

// Why Target would land somewhere other than it says; empty when it is sound.
std::u16string TargetProblem(std::u16string_view target) {
  std::u16string bare;
  // Variables are dropped from Bare, so the part checks below see only the literal text:
  // $DEST\..\x leaves \..\x.
  for (size_t i = 0; i < target.size(); ++i) {
    if (target[i] != u'$') {
      bare.push_back(target[i]);
      continue;
    }
    size_t end = i + 1;
    while (end < target.size() && IsNameChar(target[end])) ++end;
    const std::u16string_view name = target.substr(i + 1, end - i - 1);
    // A lone "$" gives an empty name, which is not in the list and is reported.
    if (std::find(Variables.begin(), Variables.end(), name) == Variables.end())
      return u"the unknown variable " + Quoted(u"$" + std::u16string(name));
    i = end - 1;
  }
  size_t start = 0;
  // The bound includes Bare's size, so the part after the last delimiter is checked too.
  while (start <= bare.size()) {
    size_t end = bare.find_first_of(u"\\/", start);
    if (end == std::u16string::npos) end = bare.size();
    const std::u16string_view part = std::u16string_view(bare).substr(start, end - start);
    // Parts made only of dots and spaces, such as ".", ".." or ". .", are refused.
    if (!part.empty() && part.find_first_not_of(u". ") == std::u16string_view::npos)
      return u"a \"..\" or dots-only part";
    start = end + 1;
  }
  // Checked on the raw target, so a leading variable keeps $DEST\x from counting as a full path.
  const bool drive = target.size() >= 2 && target[1] == u':';
  if (drive || target.starts_with(u"\\") || target.starts_with(u"/"))
    return u"a full path outside the places a setup may write to";
  return {};
}

void CheckAttributes(const TInstallerScriptGroup& group, std::vector<std::u16string>& problems) {
  for (int i = 0; i < group.Count(); ++i)
    for (const auto& attribute : group.Items(i)->UnknownAttributes)
      problems.push_back(u"The entry " + Quoted(group.Items(i)->Name) + u" has the attribute " +
                         Quoted(std::u16string(attribute.begin(), attribute.end())) +
                         u", which the setup does not read.");
}

void CheckComponents(const TInstallerScriptGroup& components, std::vector<std::u16string>& problems,
                     std::map<std::u16string, std::vector<std::u16string>>& written) {
  for (int i = 0; i < components.Count(); ++i) {
    const TInstallerScriptFile& file = *components.Items(i);
    if (const std::u16string problem = TargetProblem(file.Name); !problem.empty())
      problems.push_back(u"The target " + Quoted(file.Name) + u" has " + problem + u".");
    // Targets that differ only in letter case or slash direction share one list of language
    // families.
    auto& families = written[Normalized(file.Name)];
    // Any-language on either side clashes with everything: "en" then "de" passes, but "" then "de"
    // is reported.
    const auto clash = std::find_if(families.begin(), families.end(), [&](const std::u16string& family) {
      return family.empty() || file.LangFamily.empty() || uxl::sys::SameText(family, file.LangFamily);
    });
    if (clash != families.end())
      problems.push_back(u"The target " + Quoted(file.Name) + u" is written twice for one language.");
    families.push_back(file.LangFamily);
  }
}

}  // namespace

std::vector<std::u16string> ScriptProblems(const TInstallerScript& script) {
  std::vector<std::u16string> problems;
  for (const TInstallerScriptGroup* group :
       {&script.Components, &script.Shortcuts, &script.Actions, &script.License})
    CheckAttributes(*group, problems);
  std::map<std::u16string, std::vector<std::u16string>> written;
  CheckComponents(script.Components, problems, written);
  for (int i = 0; i < script.Shortcuts.Count(); ++i) {
    const TInstallerScriptFile& shortcut = *script.Shortcuts.Items(i);
    // An empty Name or Value is never reported.
    for (const std::u16string& text : {shortcut.Name, shortcut.Value})
      if (const std::u16string problem = TargetProblem(text); !text.empty() && !problem.empty())
        problems.push_back(u"The shortcut " + Quoted(text) + u" has " + problem + u".");
    const std::u16string leadsTo = Normalized(shortcut.Value);
    // Compared after Normalized only, so $dest/A.exe finds $DEST\a.exe.
    if (!shortcut.Value.empty() && !written.contains(leadsTo) && leadsTo != Normalized(Uninstaller))
      problems.push_back(u"The shortcut " + Quoted(shortcut.Name) + u" leads to " + Quoted(shortcut.Value) +
                         u", which the setup does not install.");
  }
  return problems;
}

}  // namespace installer
