#pragma once
// INI files that keep every line of a section as it was read, so that a file
// written back differs from the one read only in the changed lines and in
// layout. Section and key names match case-insensitively; lookups go through
// cached 32-bit name hashes before any locale comparison is made.

#include "uxl/fileformats/string_list.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace uxl {

class TEncoding;
class TStream;

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// The hash that filters name candidates: the first 64 code units, upper-cased,
// folded with the ELF hash. 0 doubles as "not computed".
uint32_t IniNameHash(std::u16string_view name);

// One section: its lines are the items, stored verbatim; each item's object
// slot caches the hash of the line's key (0 = not computed yet).
class TUXLIniFileSection : public TUXLStringList {
 public:
  explicit TUXLIniFileSection(std::u16string_view name) : Name_(name) {}

  const std::u16string& Name() const noexcept { return Name_; }
  void SetName(std::u16string_view name);
  // Computed on first use and kept until the name changes.
  uint32_t NameHash();
  // A changed line forgets its cached key hash.
  void SetStrings(int index, std::u16string_view s) override;

  // Index of the first line whose key is Key; -1 when none.
  int IndexOfKey(std::u16string_view key);
  // The key of a line: the text before the first separator (empty without one).
  std::u16string_view KeyOf(int index) const;
  // The value of a line: the text after the first separator (the whole line without one).
  std::u16string_view ValueOf(int index) const;

 private:
  friend class TUXLIniFile;
  uint32_t LineHash(size_t index);
  // Appends a line whose key hash is already known.
  void AddLine(std::u16string_view line, uint32_t keyHash);
  void ReplaceLine(int index, std::u16string_view line, uint32_t keyHash);

  std::u16string Name_;
  uint32_t NameHash_ = 0;
  void BuildIndex();

  // For long sections, a hash table over the cached line hashes: bucket heads
  // and per-line links, each chain in ascending line order. Valid while the
  // list's version equals IndexVersion_.
  std::vector<int32_t> IndexHeads_;
  std::vector<int32_t> IndexNext_;
  int IndexShift_ = 26;  // 32 - log2(bucket count)
  uint64_t IndexVersion_ = UINT64_MAX;
};

class TUXLIniFile {
 public:
  using TNotifyEvent = std::function<void(TUXLIniFile& sender)>;

  TUXLIniFile();
  // Loads FileName when it is not empty.
  explicit TUXLIniFile(std::u16string_view fileName, bool autoSave = false);
  // With AutoSave, writes itself back through UpdateFile (result ignored).
  virtual ~TUXLIniFile();
  TUXLIniFile(const TUXLIniFile&) = delete;
  TUXLIniFile& operator=(const TUXLIniFile&) = delete;

  // Sets Modified; fires OnChanged when no update bracket is open.
  virtual void Changed();
  void BeginUpdate() noexcept { ++UpdateLock_; }
  // Closing the outermost bracket calls Changed, whether anything changed or not.
  void EndUpdate();

  virtual bool ExistsKey(std::u16string_view section, std::u16string_view key);
  // True also for a section without lines.
  virtual bool ExistsSection(std::u16string_view section);
  virtual bool IsEmpty() const;
  int SectionCount() const noexcept { return static_cast<int>(Sections_.size()); }
  // Empty outside 0..SectionCount-1.
  std::u16string SectionNames(int index) const;
  TUXLIniFileSection* Sections(int index) const;
  // The section of that name; with Create a missing one is appended. Null when missing.
  TUXLIniFileSection* GetSection(std::u16string_view name, bool create);

  // Value of the first line with Key; empty and false when missing.
  virtual bool TryReadString(std::u16string_view section, std::u16string_view key, std::u16string& value);
  std::u16string ReadString(std::u16string_view section, std::u16string_view key,
                            std::u16string_view defaultValue = {});
  // Default when missing or not a decimal 32-bit integer.
  virtual int32_t ReadInteger(std::u16string_view section, std::u16string_view key, int32_t defaultValue);
  // Read as an integer; true when non-zero.
  bool ReadBool(std::u16string_view section, std::u16string_view key, bool defaultValue);
  // "Left,Top,Right,Bottom"; parts that are missing or not numbers are 0.
  TRect ReadRect(std::u16string_view section, std::u16string_view key, const TRect& defaultValue);
  // Hexadecimal value into Stream at its position; false (stream untouched)
  // when missing, empty or odd, false (stream cut back) at a bad digit pair.
  bool ReadStream(std::u16string_view section, std::u16string_view key, TStream& stream);
  // Decodes into a memory stream and hands it, rewound, to Procedure when it
  // holds a byte; every exception yields false.
  bool ReadStream(std::u16string_view section, std::u16string_view key,
                  const std::function<void(TStream&)>& procedure);
  // Appends the non-empty keys of the section's lines in file order.
  void ReadKeys(std::u16string_view section, TUXLStringList& list);
  // Every line followed by CR LF; empty when the section is missing.
  std::u16string ReadSectionText(std::u16string_view section);

  virtual void WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  // Deletes the key when Value equals Default (case-sensitive).
  void WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                   std::u16string_view defaultValue);
  void WriteInteger(std::u16string_view section, std::u16string_view key, int32_t value);
  void WriteBool(std::u16string_view section, std::u16string_view key, bool value);
  void WriteRect(std::u16string_view section, std::u16string_view key, const TRect& value);
  // The whole stream as upper-case hexadecimal; an empty stream deletes the key.
  void WriteStream(std::u16string_view section, std::u16string_view key, TStream& stream);
  // Replaces all lines of the section (created when missing) by Text's lines.
  void WriteSectionText(std::u16string_view section, std::u16string_view text);

  bool DeleteKey(std::u16string_view section, std::u16string_view key);
  bool DeleteSection(std::u16string_view section);
  void Clear();

  // Empties the object and reads FileName; a file that cannot be opened leaves
  // it empty. Clears Modified.
  virtual void LoadFromFile(std::u16string_view fileName);
  // Decodes the rest of Stream (byte-order mark, else ANSI) and keeps the encoding found.
  virtual void LoadFromStream(TStream& stream);
  virtual void LoadFromString(const char16_t* buffer, size_t length);
  void LoadFromString(std::u16string_view text) { LoadFromString(text.data(), text.size()); }
  // Byte-order mark and sections with lines (null Encoding: UTF-16LE).
  virtual void SaveToStream(TStream& stream, const TEncoding* encoding) const;
  void SaveToStream(TStream& stream) const { SaveToStream(stream, nullptr); }
  // Replaces the file even when it is read-only or hidden; false when it
  // cannot be created. Write errors raise.
  bool SaveToFile(std::u16string_view fileName, const TEncoding* encoding);
  // False without FileName; true without writing when not Modified.
  virtual bool UpdateFile();

  // Becomes a copy of Source (null: empty) that saves as UTF-16LE.
  void Assign(const TUXLIniFile* source);
  // Copies missing sections whole and missing keys; with Overwrite also
  // existing keys.
  void Merge(TUXLIniFile& source, bool overwrite);
  void Merge(std::u16string_view fileName, bool overwrite);
  // Both serialise to the same UTF-16LE bytes.
  virtual bool Equals(const TUXLIniFile* other) const;

  bool AutoSave() const noexcept { return AutoSave_; }
  void SetAutoSave(bool value) noexcept { AutoSave_ = value; }
  const TEncoding* Encoding() const noexcept { return Encoding_; }
  void SetEncoding(const TEncoding* encoding) noexcept;
  const std::u16string& FileName() const noexcept { return FileName_; }
  void SetFileName(std::u16string_view fileName) { FileName_ = fileName; }
  bool Modified() const noexcept { return Modified_; }
  void SetModified(bool value) noexcept { Modified_ = value; }
  int UpdateLock() const noexcept { return UpdateLock_; }
  TNotifyEvent OnChanged;

 private:
  // Opens an update bracket; an exception inside closes it without firing.
  class TUpdateScope;

  bool AutoSave_ = false;
  int32_t UpdateLock_ = 0;
  const TEncoding* Encoding_;
  std::u16string FileName_;
  TUXLIniFileSection* LastFound_ = nullptr;
  bool Modified_ = false;
  std::vector<std::unique_ptr<TUXLIniFileSection>> Sections_;
};

}  // namespace uxl
