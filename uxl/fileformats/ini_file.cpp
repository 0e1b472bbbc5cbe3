/*
 * Keeps an INI file in memory as a list of named sections, each a string list of "key=value"
 * lines. Each line's Object slot caches the hash of its key, and sections of 32 lines or more also
 * build a bucket index over those hashes, rebuilt whenever the list's Version no longer matches
 * the one it was built for. TUXLIniFile owns the sections, remembers the last section found, and
 * sets Modified_ on every change. It reports changes through OnChanged, once per outermost update
 * scope. Files are loaded through LoadText and ForEachLine, saved as CRLF text in the encoding
 * found at load, and written back by UpdateFile or, with AutoSave_, by the destructor.
 */
#include "uxl/fileformats/ini_file.h"

#include "uxl/sys/locale.h"
#include "uxl/text/encoding.h"
#include "uxl/text/hexcode.h"
#include "uxl/text/memory_stream.h"
#include "uxl/text/stream_wrappers.h"
#include "uxl/text/text_io.h"
#include "uxl/text/text_utils.h"

#include <algorithm>

namespace uxl {

namespace detail {
// Clears what keeps a file from being truncated (read-only, hidden).
void MakeFileReplaceable(std::u16string_view fileName);
}  // namespace detail

namespace {

// Only the first 64 units of a name are hashed; longer names that differ only after that share a
// hash and are told apart by SameName.
constexpr size_t HashedLength = 64;
// Below this many lines a walk over the cached hashes is as quick as an index.
constexpr int IndexThreshold = 32;

// The ELF hash's low bits come from the last few characters only (often a
// shared suffix such as ".dll"); Fibonacci hashing spreads all of them.
size_t Bucket(uint32_t hash, int shift) {
  // The product keeps its top 32 - shift bits, so shift 26 yields a bucket below 64 and each lower
  // shift doubles the range.
  return static_cast<size_t>((hash * 0x9E3779B1u) >> shift);
}

char16_t AsciiUpper(char16_t c) {
  // Only ASCII letters are folded; every other unit, accented letters included, passes unchanged.
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// Section and key names: equal length, then equal by the locale with case
// ignored. Names that agree after ASCII folding are equal under any locale,
// which spares the locale call in the common case.
bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  size_t i = 0;
  while (i < a.size() && AsciiUpper(a[i]) == AsciiUpper(b[i])) ++i;
  // The locale is consulted only at the first ASCII mismatch, and then compares the whole strings.
  return i == a.size() || sys::CompareText(a, b) == 0;
}

bool IsDigit(char16_t c) {
  // Full-width digits U+FF10 to U+FF19 count as digits as well.
  return (c >= u'0' && c <= u'9') || (c >= u'\uFF10' && c <= u'\uFF19');
}
int DigitValue(char16_t c) {
  // Valid only for units that IsDigit accepts.
  return c >= u'\uFF10' ? c - u'\uFF10' : c - u'0';
}

// An optional "-" followed only by decimal digits (ASCII or full-width); 0 for
// anything else, and for a number that does not fit 32 bits.
int32_t RectPart(std::u16string_view s) {
  bool negative = false;
  if (!s.empty() && s[0] == u'-') {
    negative = true;
    s.remove_prefix(1);
  }
  // A lone "-" is not a number and yields 0.
  if (s.empty()) return 0;
  int64_t value = 0;
  for (char16_t c : s) {
    // Spaces count as non-digits, so " 5" yields 0.
    if (!IsDigit(c)) return 0;
    value = value * 10 + DigitValue(c);
    // The limit is INT32_MAX + 1 so that "-2147483648" can reach INT32_MIN; "2147483648" passes
    // this loop but is rejected below.
    if (value > int64_t{INT32_MAX} + 1) return 0;
  }
  if (negative) value = -value;
  return value > INT32_MAX ? 0 : static_cast<int32_t>(value);
}

}  // namespace

uint32_t IniNameHash(std::u16string_view name) {
  // The hash is taken over at most the first 64 units.
  name = name.substr(0, std::min(name.size(), HashedLength));
  char16_t folded[HashedLength];
  bool ascii = true;
  for (size_t i = 0; i < name.size(); ++i) {
    // Any unit of 0x80 or above sends the whole name through the locale's upper-casing instead of
    // the ASCII fold.
    if (name[i] >= 0x80) ascii = false;
    folded[i] = AsciiUpper(name[i]);
  }
  std::u16string upper;
  std::u16string_view units(folded, name.size());
  if (!ascii) {
    upper = sys::UpperCase(name);
    units = upper;
  }
  uint32_t h = 0;
  for (char16_t c : units) {
    h = (h << 4) + c;
    // The ELF step folds the top nibble into bits 4 to 7 and then clears it, so h always stays
    // below 2^28.
    const uint32_t g = h & 0xF0000000u;
    if (g != 0) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

// ---------------------------------------------------------------------------
// TUXLIniFileSection

void TUXLIniFileSection::SetName(std::u16string_view name) {
  Name_ = name;
  // A hash of 0 marks "not yet computed", so a name that hashes to 0 is simply rehashed on every
  // call.
  NameHash_ = 0;
}

uint32_t TUXLIniFileSection::NameHash() {
  if (NameHash_ == 0) NameHash_ = IniNameHash(Name_);
  return NameHash_;
}

void TUXLIniFileSection::SetStrings(int index, std::u16string_view s) {
  TUXLStringList::SetStrings(index, s);
  // The Object slot holds the cached key hash, so new text must drop it for LineHash to recompute.
  SetObjects(index, 0);
}

std::u16string_view TUXLIniFileSection::KeyOf(int index) const {
  if (index < 0 || index >= Count()) return {};
  const std::u16string& line = Items()[static_cast<size_t>(index)].String;
  // The first separator splits the line; a line without one has an empty key.
  const size_t p = line.find(NameValueSeparator());
  return p == std::u16string::npos ? std::u16string_view() : std::u16string_view(line).substr(0, p);
}

std::u16string_view TUXLIniFileSection::ValueOf(int index) const {
  if (index < 0 || index >= Count()) return {};
  const std::u16string& line = Items()[static_cast<size_t>(index)].String;
  const size_t p = line.find(NameValueSeparator());
  // A line without a separator is all value, so a lookup of an empty key can find it and return
  // the whole line.
  return p == std::u16string::npos ? std::u16string_view(line) : std::u16string_view(line).substr(p + 1);
}

uint32_t TUXLIniFileSection::LineHash(size_t index) {
  TItem& item = MutableItems()[index];
  // The hash is computed on first use and stored in the line's Object slot.
  if (item.Object == 0) item.Object = IniNameHash(KeyOf(static_cast<int>(index)));
  return static_cast<uint32_t>(item.Object);
}

int TUXLIniFileSection::IndexOfKey(std::u16string_view key) {
  if (Count() == 0) return -1;
  const uint32_t h = IniNameHash(key);
  // Short sections are scanned in order, so the first matching line wins.
  if (Count() < IndexThreshold) {
    for (int i = 0; i < Count(); ++i)
      if (LineHash(static_cast<size_t>(i)) == h && SameName(KeyOf(i), key)) return i;
    return -1;
  }
  // Reading every key of a long section would be quadratic over the line
  // hashes alone; the table keeps it linear.
  if (IndexVersion_ != Version()) BuildIndex();
  // Chains ascend, so this also finds the lowest matching index, exactly as the linear scan does.
  for (int32_t i = IndexHeads_[Bucket(h, IndexShift_)]; i >= 0; i = IndexNext_[static_cast<size_t>(i)])
    if (LineHash(static_cast<size_t>(i)) == h && SameName(KeyOf(i), key)) return i;
  return -1;
}

void TUXLIniFileSection::BuildIndex() {
  size_t buckets = 64;
  IndexShift_ = 26;
  // The table is kept at least twice the line count and never below 64 buckets. For example, 100
  // lines take 64, then 128, then 256 buckets, with the shift ending at 24.
  while (buckets < 2 * static_cast<size_t>(Count())) {
    buckets *= 2;
    --IndexShift_;
  }
  IndexHeads_.assign(buckets, -1);
  IndexNext_.assign(static_cast<size_t>(Count()), -1);
  // Linked from the last line to the first, so that every chain ascends.
  for (int i = Count() - 1; i >= 0; --i) {
    int32_t& head = IndexHeads_[Bucket(LineHash(static_cast<size_t>(i)), IndexShift_)];
    IndexNext_[static_cast<size_t>(i)] = head;
    head = i;
  }
  IndexVersion_ = Version();
}

void TUXLIniFileSection::AddLine(std::u16string_view line, uint32_t keyHash) {
  // Whether the index is current must be read before Add; the index is then extended in place and
  // restamped instead of rebuilt.
  const bool indexed = IndexVersion_ == Version();
  const int i = Add(line, keyHash);
  // A full table is rebuilt, larger, at the next lookup.
  if (!indexed || IndexNext_.size() + 1 > IndexHeads_.size() / 2) return;
  IndexNext_.push_back(-1);
  int32_t* link = &IndexHeads_[Bucket(keyHash, IndexShift_)];
  while (*link >= 0) link = &IndexNext_[static_cast<size_t>(*link)];
  *link = i;
  IndexVersion_ = Version();
}

void TUXLIniFileSection::ReplaceLine(int index, std::u16string_view line, uint32_t keyHash) {
  TItem& item = MutableItems()[static_cast<size_t>(index)];
  item.String = line;
  // The key matched the line's cached hash, so an index stays valid unless
  // the hash itself moved.
  if (item.Object != keyHash) Touch();
  item.Object = keyHash;
}

// ---------------------------------------------------------------------------
// TUXLIniFile

class TUXLIniFile::TUpdateScope {
 public:
  explicit TUpdateScope(TUXLIniFile& owner) : Owner_(owner) { Owner_.BeginUpdate(); }
  ~TUpdateScope() {
    // If the scope ends without End, as when an exception escapes, the lock is dropped without
    // firing Changed.
    if (!Done_ && Owner_.UpdateLock_ > 0) --Owner_.UpdateLock_;
  }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;
  void End() {
    Done_ = true;
    // End fires Changed once the outermost scope closes.
    Owner_.EndUpdate();
  }

 private:
  TUXLIniFile& Owner_;
  bool Done_ = false;
};

TUXLIniFile::TUXLIniFile() : Encoding_(TEncoding::Unicode()) {}

TUXLIniFile::TUXLIniFile(std::u16string_view fileName, bool autoSave)
    : AutoSave_(autoSave), Encoding_(TEncoding::Unicode()) {
  // With an empty name nothing is loaded and FileName_ stays empty, so UpdateFile returns false.
  if (!fileName.empty()) LoadFromFile(fileName);
}

TUXLIniFile::~TUXLIniFile() {
  if (AutoSave_) {
    try {
      UpdateFile();
    } catch (...) {
      // A destructor cannot report; the file simply keeps its old contents.
    }
  }
}

void TUXLIniFile::Changed() {
  // Modified_ is set even inside an update; only the notification waits for the lock to reach 0.
  Modified_ = true;
  if (UpdateLock_ == 0 && OnChanged) OnChanged(*this);
}

void TUXLIniFile::EndUpdate() {
  // An unmatched EndUpdate is ignored rather than driving the lock negative.
  if (UpdateLock_ <= 0) return;
  if (--UpdateLock_ == 0) Changed();
}

void TUXLIniFile::SetEncoding(const TEncoding* encoding) noexcept {
  // A null encoding falls back to Unicode.
  Encoding_ = encoding ? encoding : TEncoding::Unicode();
}

TUXLIniFileSection* TUXLIniFile::GetSection(std::u16string_view name, bool create) {
  // Clear and DeleteSection reset this memo, so it never points at a freed section.
  if (LastFound_ && SameName(LastFound_->Name(), name)) return LastFound_;
  const uint32_t h = IniNameHash(name);
  for (const auto& section : Sections_) {
    if (section->NameHash() == h && SameName(section->Name(), name)) {
      LastFound_ = section.get();
      return LastFound_;
    }
  }
  if (!create) return nullptr;
  // New sections go at the end and are saved in that order.
  Sections_.push_back(std::make_unique<TUXLIniFileSection>(name));
  LastFound_ = Sections_.back().get();
  Changed();
  return LastFound_;
}

bool TUXLIniFile::ExistsKey(std::u16string_view section, std::u16string_view key) {
  TUXLIniFileSection* s = GetSection(section, false);
  return s && s->IndexOfKey(key) >= 0;
}

bool TUXLIniFile::ExistsSection(std::u16string_view section) {
  return GetSection(section, false) != nullptr;
}

bool TUXLIniFile::IsEmpty() const {
  return Sections_.empty();
}

std::u16string TUXLIniFile::SectionNames(int index) const {
  const TUXLIniFileSection* s = Sections(index);
  return s ? s->Name() : std::u16string();
}

TUXLIniFileSection* TUXLIniFile::Sections(int index) const {
  return index >= 0 && index < SectionCount() ? Sections_[static_cast<size_t>(index)].get() : nullptr;
}

bool TUXLIniFile::TryReadString(std::u16string_view section, std::u16string_view key, std::u16string& value) {
  // Value is cleared even when the key is missing.
  value.clear();
  TUXLIniFileSection* s = GetSection(section, false);
  if (!s) return false;
  const int i = s->IndexOfKey(key);
  if (i < 0) return false;
  value = s->ValueOf(i);
  return true;
}

std::u16string TUXLIniFile::ReadString(std::u16string_view section, std::u16string_view key,
                                       std::u16string_view defaultValue) {
  std::u16string value;
  return TryReadString(section, key, value) ? value : std::u16string(defaultValue);
}

int32_t TUXLIniFile::ReadInteger(std::u16string_view section, std::u16string_view key, int32_t defaultValue) {
  std::u16string text;
  int32_t value = 0;
  // A missing key or text that does not parse as an integer gives the default.
  return TryReadString(section, key, text) && TryStrToInt(text, value) ? value : defaultValue;
}

bool TUXLIniFile::ReadBool(std::u16string_view section, std::u16string_view key, bool defaultValue) {
  // Any nonzero integer reads as true.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

TRect TUXLIniFile::ReadRect(std::u16string_view section, std::u16string_view key, const TRect& defaultValue) {
  std::u16string text;
  if (!TryReadString(section, key, text)) return defaultValue;
  int32_t parts[4] = {0, 0, 0, 0};
  std::u16string_view rest(text);
  // Missing parts stay 0 and parts after the fourth are ignored; for example, "1,2" gives
  // {1,2,0,0} and "1,x,3,4" gives {1,0,3,4}.
  for (int32_t& part : parts) {
    const size_t comma = rest.find(u',');
    part = RectPart(rest.substr(0, comma));
    if (comma == std::u16string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return TRect{parts[0], parts[1], parts[2], parts[3]};
}

bool TUXLIniFile::ReadStream(std::u16string_view section, std::u16string_view key, TStream& stream) {
  std::u16string text;
  // Empty text and text of odd length are rejected before Decode is called.
  if (!TryReadString(section, key, text) || text.empty() || text.size() % 2 != 0) return false;
  return TUXLHexcode::Decode(text, stream);
}

bool TUXLIniFile::ReadStream(std::u16string_view section, std::u16string_view key,
                             const std::function<void(TStream&)>& procedure) {
  try {
    TMemoryStream stream;
    // An empty decoded stream also counts as failure, so the procedure never sees one.
    if (!ReadStream(section, key, stream) || stream.GetSize() == 0) return false;
    // The position is rewound so that the procedure reads from the first decoded byte.
    stream.SetPosition(0);
    if (procedure) procedure(stream);
    return true;
  } catch (...) {
    return false;
  }
}

void TUXLIniFile::ReadKeys(std::u16string_view section, TUXLStringList& list) {
  TUXLIniFileSection* s = GetSection(section, false);
  if (!s) return;
  for (int i = 0; i < s->Count(); ++i) {
    const std::u16string_view key = s->KeyOf(i);
    // Lines without a key are skipped.
    if (!key.empty()) list.Add(key);
  }
}

std::u16string TUXLIniFile::ReadSectionText(std::u16string_view section) {
  TUXLIniFileSection* s = GetSection(section, false);
  return s ? s->Text() : std::u16string();
}

void TUXLIniFile::WriteString(std::u16string_view section, std::u16string_view key,
                              std::u16string_view value) {
  // The scope holds back the Changed that GetSection may fire, so a write notifies once.
  TUpdateScope scope(*this);
  TUXLIniFileSection* s = GetSection(section, true);
  std::u16string line;
  line.reserve(key.size() + 1 + value.size());
  line += key;
  line += s->NameValueSeparator();
  line += value;
  // An existing key is rewritten in place and keeps its position; a new key is appended at the
  // end.
  const int i = s->IndexOfKey(key);
  if (i >= 0)
    s->ReplaceLine(i, line, IniNameHash(key));
  else
    s->AddLine(line, IniNameHash(key));
  scope.End();
}

void TUXLIniFile::WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value,
                              std::u16string_view defaultValue) {
  // Writing the default value removes the key, so defaults are never stored.
  if (value != defaultValue)
    WriteString(section, key, value);
  else
    DeleteKey(section, key);
}

void TUXLIniFile::WriteInteger(std::u16string_view section, std::u16string_view key, int32_t value) {
  WriteString(section, key, IntToStr(value));
}

void TUXLIniFile::WriteBool(std::u16string_view section, std::u16string_view key, bool value) {
  // 1 and 0 are what ReadBool reads back.
  WriteString(section, key, value ? u"1" : u"0");
}

void TUXLIniFile::WriteRect(std::u16string_view section, std::u16string_view key, const TRect& value) {
  // The parts are stored in the order Left, Top, Right, Bottom, which ReadRect parses back.
  WriteString(section, key,
              IntToStr(value.Left) + u"," + IntToStr(value.Top) + u"," + IntToStr(value.Right) + u"," +
                  IntToStr(value.Bottom));
}

void TUXLIniFile::WriteStream(std::u16string_view section, std::u16string_view key, TStream& stream) {
  // An empty encoding equals the default, so an empty stream deletes the key.
  WriteString(section, key, TUXLHexcode::Encode(stream), u"");
}

void TUXLIniFile::WriteSectionText(std::u16string_view section, std::u16string_view text) {
  TUpdateScope scope(*this);
  GetSection(section, true)->SetText(text);
  Changed();
  scope.End();
}

bool TUXLIniFile::DeleteKey(std::u16string_view section, std::u16string_view key) {
  TUXLIniFileSection* s = GetSection(section, false);
  if (!s) return false;
  const int i = s->IndexOfKey(key);
  if (i < 0) return false;
  s->Delete(i);
  Changed();
  return true;
}

bool TUXLIniFile::DeleteSection(std::u16string_view section) {
  TUXLIniFileSection* s = GetSection(section, false);
  if (!s) return false;
  // The memo is cleared before the section's unique_ptr destroys it.
  if (LastFound_ == s) LastFound_ = nullptr;
  // find_if cannot miss, because s came from Sections_.
  Sections_.erase(std::find_if(Sections_.begin(), Sections_.end(),
                               [s](const std::unique_ptr<TUXLIniFileSection>& p) { return p.get() == s; }));
  Changed();
  return true;
}

void TUXLIniFile::Clear() {
  LastFound_ = nullptr;
  Sections_.clear();
  // Changed fires even when there was nothing to clear.
  Changed();
}

void TUXLIniFile::LoadFromFile(std::u16string_view fileName) {
  TUpdateScope scope(*this);
  Clear();
  // The name is kept even when the file cannot be opened, so a later UpdateFile creates it.
  FileName_ = fileName;
  std::unique_ptr<TStream> stream;
  try {
    if (OpenFileForReading(FileName_, stream)) LoadFromStream(*stream);
  } catch (...) {
    // The scope's destructor drops the lock silently, and the half-loaded contents are not marked
    // modified.
    Modified_ = false;
    throw;
  }
  scope.End();
  // This comes after End because End's Changed sets Modified_ again.
  Modified_ = false;
}

void TUXLIniFile::LoadFromStream(TStream& stream) {
  const TEncoding* found = nullptr;
  const std::u16string text = LoadText(stream, TEncoding::ANSI(), found);
  // The detected encoding is kept so that UpdateFile writes the file back the same way, with ANSI
  // when none was found.
  Encoding_ = found ? found : TEncoding::ANSI();
  LoadFromString(text.data(), text.size());
}

void TUXLIniFile::LoadFromString(const char16_t* buffer, size_t length) {
  TUpdateScope scope(*this);
  Clear();
  TUXLIniFileSection* current = nullptr;
  // A null buffer counts as empty whatever the length.
  ForEachLine(std::u16string_view(buffer, buffer ? length : 0), [&](std::u16string_view line) {
    // Blank lines are dropped, and so are lines before the first header, while current is null.
    if (line.empty()) return;
    if (line[0] == u'[') {
      // The last character is dropped unseen: a header without its closing
      // bracket loses a letter, text after the bracket stays in the name.
      const std::u16string_view name =
          line.size() < 2 ? std::u16string_view() : line.substr(1, line.size() - 2);
      // A repeated header reopens the existing section, so its lines are merged into the first
      // one.
      current = GetSection(name, true);
    } else if (current) {
      current->Add(line);
    }
  });
  scope.End();
}

void TUXLIniFile::SaveToStream(TStream& stream, const TEncoding* encoding) const {
  if (!encoding) encoding = TEncoding::Unicode();
  WritePreamble(stream, encoding);
  // Pieces are gathered up to a modest size: whole lines encode the same
  // whether converted one by one or together.
  constexpr size_t ChunkSize = 32768;
  std::u16string chunk;
  chunk.reserve(ChunkSize + 256);
  for (const auto& section : Sections_) {
    // Sections without lines are not written, so a section created empty is lost on saving.
    if (section->Count() == 0) continue;
    chunk += u'[';
    chunk += section->Name();
    chunk += u"]\r\n";
    for (const TUXLStringList::TItem& item : section->Items()) {
      chunk += item.String;
      chunk += u"\r\n";
      // The chunk is written only between lines, so a line is never split across two conversions.
      if (chunk.size() >= ChunkSize) {
        WriteText(stream, chunk, encoding);
        chunk.clear();
      }
    }
    // A blank line follows every section.
    chunk += u"\r\n";
  }
  if (!chunk.empty()) WriteText(stream, chunk, encoding);
}

bool TUXLIniFile::SaveToFile(std::u16string_view fileName, const TEncoding* encoding) {
  detail::MakeFileReplaceable(fileName);
  std::unique_ptr<TStream> stream;
  // False means only that the file could not be created; later write failures surface as
  // exceptions.
  if (!CreateFileForWriting(fileName, stream)) return false;
  SaveToStream(*stream, encoding);
  // Flushed here, not by the destructor, so that a failed write reaches the caller.
  if (auto* buffered = dynamic_cast<TUXLBufferedStream*>(stream.get())) buffered->Flush();
  return true;
}

bool TUXLIniFile::UpdateFile() {
  if (FileName_.empty()) return false;
  // An unmodified object reports success without touching the file.
  if (!Modified_) return true;
  if (!SaveToFile(FileName_, Encoding_)) return false;
  Modified_ = false;
  return true;
}

void TUXLIniFile::Assign(const TUXLIniFile* source) {
  if (!source) {
    Clear();
    return;
  }
  // Serialised before this object is cleared, so that assigning an object to
  // itself keeps its contents.
  TMemoryStream stream;
  source->SaveToStream(stream, TEncoding::Unicode());
  Clear();
  stream.SetPosition(0);
  LoadFromStream(stream);
  // LoadFromStream set the detected encoding; it is set back to Unicode here, and the copy counts
  // as modified. FileName_ is left as it was.
  Encoding_ = TEncoding::Unicode();
  Modified_ = true;
}

void TUXLIniFile::Merge(TUXLIniFile& source, bool overwrite) {
  for (int n = 0; n < source.SectionCount(); ++n) {
    const std::u16string name = source.SectionNames(n);
    // A section missing here is copied whole, with its lines in order.
    if (!GetSection(name, false)) {
      WriteSectionText(name, source.ReadSectionText(name));
      continue;
    }
    TUXLStringList keys;
    source.ReadKeys(name, keys);
    for (int k = 0; k < keys.Count(); ++k) {
      const std::u16string key = keys.Strings(k);
      // Without overwrite, keys already present here keep their values.
      if (!overwrite && ExistsKey(name, key)) continue;
      // When a key repeats in the source section, the first line's value is taken.
      WriteString(name, key, source.ReadString(name, key, u""));
    }
  }
}

void TUXLIniFile::Merge(std::u16string_view fileName, bool overwrite) {
  // AutoSave is off, so the temporary source never writes back to its file.
  TUXLIniFile source(fileName, false);
  Merge(source, overwrite);
}

bool TUXLIniFile::Equals(const TUXLIniFile* other) const {
  if (!other) return false;
  if (other == this) return true;
  TMemoryStream a, b;
  SaveToStream(a, TEncoding::Unicode());
  other->SaveToStream(b, TEncoding::Unicode());
  // Both sides are compared as Unicode text, so section order, line order, and case all matter,
  // while empty sections, encodings and file names do not.
  return a.Bytes() == b.Bytes();
}

}  // namespace uxl
