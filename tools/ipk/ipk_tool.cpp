/*
 * Implements the ipk command-line tool. Run takes out -q, answers help and version, then hands the
 * remaining arguments to pack, list, extract or verify, each of which reads its own arguments from
 * args[1] on. Pack turns files and folders into named entries and refuses names that would not
 * extract or that differ only in letter case. It then feeds the entries to TSetupPackageBuilder
 * and writes through a ".partial" file that is renamed at the end; the other commands open the
 * package through OpenPackage and TSetupPackageReader. A UsageError ends with exit 2 and the usage
 * text, a ToolError with exit 1 and one line, and AtFile turns other failures in file work into
 * ToolErrors that name the path.
 */
#include "tools/ipk/ipk_tool.h"

#include "installer/package/builder.h"
#include "installer/package/reader.h"
#include "uxl/sys/error.h"
#include "uxl/sys/locale.h"
#include "uxl/text/file_stream.h"
#include "uxl/text/utf.h"
#include "uxl/utils/exception.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace ipk {

namespace {

namespace fs = std::filesystem;
using installer::TSetupPackageBuilder;
using installer::TSetupPackageReader;

// The codes that kUsage documents: Run maps ToolError and other exceptions to kExitFailed, and
// UsageError to kExitUsage.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kDefaultLevel = 5;
// Below this payload size packing is quick enough to need no progress line.
constexpr int64_t kProgressThreshold = 8 * 1024 * 1024;

// Printed for help and, after the message, for every usage error.
constexpr std::string_view kUsage =
    "Usage:\n"
    "  ipk pack OUT [--level 0..9] [--allow-empty] [NAME=]PATH...\n"
    "      Packs files and folders into the package OUT. A file is stored under its\n"
    "      file name, or under NAME when given. The files of a folder are stored\n"
    "      under their paths relative to it, with \\ between folder names (and\n"
    "      NAME\\ in front when given). Write =PATH for a path that contains '='.\n"
    "      Refused: names that differ only in letter case, and names that extract\n"
    "      would refuse (empty parts, . or .., a ':'). Inputs that hold no file\n"
    "      are an error unless --allow-empty is given. Level 5 by default.\n"
    "  ipk list PKG\n"
    "      Prints one line per file: name, size and offset in the payload,\n"
    "      separated by tabs.\n"
    "  ipk extract PKG [NAME...] -o DIR\n"
    "      Writes the named files (all when none is named) into DIR; names with \\\n"
    "      become subfolders.\n"
    "  ipk verify PKG\n"
    "      Checks the package: magic, CRC-32 and file table.\n"
    "  ipk --help | --version\n"
    "Every command takes -q (--quiet): no summary line and no progress, only errors.\n"
    "Exit codes: 0 done, 1 failed (the reason is printed), 2 bad usage.\n";

// what() points into the held message, which lives as long as the exception does.
class UsageError : public std::exception {
 public:
  explicit UsageError(std::string message) : Message_(std::move(message)) {}
  const char* what() const noexcept override { return Message_.c_str(); }

 private:
  std::string Message_;
};

// Being a UsageError, it is also caught by every handler for UsageError, so Run must catch
// ToolError first to keep it out of the usage path.
class ToolError : public UsageError {
 public:
  using UsageError::UsageError;
};

std::string Utf8(std::u16string_view text) {
  return uxl::text::ToUtf8(text);
}

fs::path ToPath(std::u16string_view text) {
#ifdef _WIN32
  // On Windows, wchar_t is UTF-16 like char16_t, so the units are copied one for one; elsewhere
  // the path is built from UTF-8.
  return fs::path(std::wstring(text.begin(), text.end()));
#else
  return fs::path(uxl::text::ToUtf8(text));
#endif
}

std::u16string FromPath(const fs::path& path) {
#ifdef _WIN32
  const std::wstring& native = path.native();
  return std::u16string(native.begin(), native.end());
#else
  return uxl::text::FromUtf8(path.native());
#endif
}

std::string Quoted(const fs::path& path) {
  // Quotes keep names with spaces readable in messages.
  return "\"" + Utf8(FromPath(path)) + "\"";
}

// "1 file", "2 files".
std::string Count(size_t n, std::string_view noun) {
  // Zero also takes the plural: Count(0, "file") gives "0 files".
  return std::to_string(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

// The reason of a failure as one line of the platform's words: the system's
// own text for a failed system call, without its code header and line breaks.
std::string Reason(const std::exception& e) {
  std::string text;
  // For a failed system call, the text comes from its error code rather than from the exception's
  // own message.
  if (const auto* os = dynamic_cast<const uxl::EOSError*>(&e))
    text = Utf8(uxl::sys::SystemErrorText(os->ErrorCode()));
  else if (const auto* fsError = dynamic_cast<const fs::filesystem_error*>(&e))
    text = fsError->code().message();
  else
    text = e.what();
  // Line breaks become spaces, then trailing spaces and dots are cut: "Text.\r\n" becomes "Text".
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
  return text;
}

// Runs Work; any failure in it becomes "Doing PATH: reason".
template <typename Work>
auto AtFile(std::string_view doing, const fs::path& path, Work&& work) {
  try {
    return work();
  } catch (const ToolError&) {
    throw;
  } catch (const std::exception& e) {
    // For example, a failure inside AtFile("cannot write", "out/a.txt", ...) becomes "cannot write
    // \"out/a.txt\": reason". Exceptions not derived from std::exception pass through untouched.
    throw ToolError(std::string(doing) + " " + Quoted(path) + ": " + Reason(e));
  }
}

// A name in a package becomes a path below the output folder only when it
// cannot reach outside of it. Packing refuses by the same rule what
// extracting would refuse.
std::optional<fs::path> SafeRelativePath(std::u16string_view name) {
  fs::path result;
  size_t start = 0;
  for (;;) {
    const size_t end = name.find_first_of(u"\\/", start);
    const std::u16string_view part = name.substr(start, end == std::u16string_view::npos ? end : end - start);
    // "a\\\\b", "dir\\" and "\\x" all have an empty part, and "C:x" has a colon; none can map to a
    // path below the output folder.
    if (part.empty() || part == u"." || part == u".." || part.find(u':') != std::u16string_view::npos)
      return std::nullopt;
    // Parts are joined with the platform's separator, so "sub\\a.txt" becomes sub/a.txt on POSIX.
    result /= ToPath(part);
    if (end == std::u16string_view::npos) return result;
    start = end + 1;
  }
}

// One line that is rewritten in place while a long step runs; it stays
// silent for short work and in quiet mode.
class Progress {
 public:
  Progress(std::ostream& err, std::string what, bool enabled)
      : Err_(err), What_(std::move(what)), On_(enabled) {}
  // Ends the line only when a percentage was printed, so the next output starts on a fresh line.
  ~Progress() {
    if (Shown_ >= 0) Err_ << "\n";
  }
  void Show(uint64_t done, uint64_t total) {
    // A disabled line or a zero total prints nothing, and the zero check also keeps the division
    // safe.
    if (!On_ || total == 0) return;
    // done is clamped to total: 3 MiB of 8 MiB gives 37, and an overshoot gives 100.
    const int percent = static_cast<int>(std::min<uint64_t>(done, total) * 100 / total);
    if (percent == Shown_) return;
    Shown_ = percent;
    // The carriage return puts the cursor back so that the line is redrawn in place; the line is
    // only redrawn when the percentage changes.
    Err_ << "\ripk: " << What_ << " " << percent << "%" << std::flush;
  }

 private:
  std::ostream& Err_;
  std::string What_;
  bool On_;
  // -1 means nothing has been printed yet, which also stops the destructor from adding a newline.
  int Shown_ = -1;
};

// Only the settings shared by all commands; Run sets Quiet from -q anywhere on the command line.
struct Options {
  bool Quiet = false;
};

struct Entry {
  std::u16string Name;
  fs::path Path;
};

// Splits "[NAME=]PATH" at the first '='.
std::pair<std::optional<std::u16string>, std::u16string> SplitInput(const std::u16string& arg) {
  // "app=bin" gives name "app" and path "bin", while "a.exe" gives no name. Only the first '='
  // splits, so "=x=y" gives no name and path "x=y".
  const size_t eq = arg.find(u'=');
  if (eq == std::u16string::npos) return {std::nullopt, arg};
  std::u16string name = arg.substr(0, eq);
  if (name.empty()) return {std::nullopt, arg.substr(eq + 1)};
  return {std::move(name), arg.substr(eq + 1)};
}

void CollectInput(const std::u16string& arg, std::vector<Entry>& entries) {
  const auto split = SplitInput(arg);
  const std::optional<std::u16string>& name = split.first;
  const fs::path path = ToPath(split.second);
  // The error_code overloads turn a failed status query into "not a file" or "not a folder"
  // instead of an exception.
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) {
    entries.push_back({name ? *name : FromPath(path.filename()), path});
    return;
  }
  // Anything that is neither a regular file nor a folder, including a missing path, is a
  // ToolError.
  if (!fs::is_directory(path, ec)) throw ToolError("no such file or folder: " + Quoted(path));
  std::vector<Entry> found;
  AtFile("cannot read the folder", path, [&] {
    for (auto it = fs::recursive_directory_iterator(path); it != fs::recursive_directory_iterator(); ++it) {
      // Only regular files become entries; empty folders leave no trace in the package.
      if (!it->is_regular_file()) continue;
      std::u16string relative;
      for (const auto& part : it->path().lexically_relative(path)) {
        if (!relative.empty()) relative += u'\\';
        relative += FromPath(part);
      }
      // With "pkg=dist" and the file dist/bin/a.exe, the entry is named "pkg\\bin\\a.exe".
      found.push_back({name ? *name + u'\\' + relative : relative, it->path()});
    }
  });
  // The walk order of a folder depends on the file system; the package should not.
  std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.Name < b.Name; });
  // Each input's entries are sorted among themselves and appended after earlier inputs, which keep
  // their command-line order.
  entries.insert(entries.end(), found.begin(), found.end());
}

// Every name must extract again, and a reader serves the first of two names
// that differ only in letter case, so the second could never be read.
void RefuseBadNames(const std::vector<Entry>& entries) {
  // Maps each upper-cased name to the index of its first entry.
  std::unordered_map<std::u16string, size_t> seen;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    if (!SafeRelativePath(entry.Name))
      throw ToolError("\"" + Utf8(entry.Name) + "\" (" + Utf8(FromPath(entry.Path)) +
                      ") is not a safe file name to extract: no empty parts, . or .., or ':'");
    const auto [it, inserted] = seen.emplace(uxl::sys::UpperCase(entry.Name), i);
    // A clash of upper-cased names is refused when SameText agrees; exact duplicates reach this
    // check too and are refused as well.
    if (!inserted && uxl::sys::SameText(entries[it->second].Name, entry.Name))
      throw ToolError("\"" + Utf8(entries[it->second].Name) + "\" (" +
                      Utf8(FromPath(entries[it->second].Path)) + ") and \"" + Utf8(entry.Name) + "\" (" +
                      Utf8(FromPath(entry.Path)) +
                      ") differ only in letter case; a reader would always serve the first");
  }
}

// The payload size the header of a package states; 0 when there is none.
uint64_t StatedPayloadSize(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  unsigned char header[12] = {};
  // A file shorter than 12 bytes has no header and reads as 0.
  if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
  // Bytes 8 to 11 form a little-endian number: 00 00 80 00 gives 0x800000, which is exactly
  // kProgressThreshold, so such a package shows a progress line.
  return header[8] | (header[9] << 8) | (header[10] << 16) | (uint64_t{header[11]} << 24);
}

// Opens a package, with a progress line while a large one is unpacked; its
// errors name the package.
std::unique_ptr<TSetupPackageReader> OpenPackage(const std::u16string& fileName, const Options& options,
                                                 std::ostream& err) {
  const fs::path path = ToPath(fileName);
  // In quiet mode the header is not read at all; a size of 0 keeps the progress line off.
  const uint64_t size = options.Quiet ? 0 : StatedPayloadSize(path);
  Progress progress(err, "unpacking", size >= kProgressThreshold);
  return AtFile("cannot read", path, [&] {
    // The reader reports the bytes done, which are measured against the size stated in the header.
    // The progress object lives until this function returns, so its closing newline follows the
    // unpacking.
    return std::make_unique<TSetupPackageReader>(fileName, [&](uint64_t done) { progress.Show(done, size); });
  });
}

int ParseLevel(const std::u16string& text) {
  // Exactly one digit: "7" gives 7, while "10", "" and "-1" are usage errors.
  if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9') return text[0] - u'0';
  throw UsageError("--level takes a number from 0 to 9, not \"" + Utf8(text) + "\"");
}

int Pack(const std::vector<std::u16string>& args, const Options& options, std::ostream& out,
         std::ostream& err) {
  // args[0] is "pack" and args[1] the output, so fewer than two arguments means no output was
  // named.
  if (args.size() < 2) throw UsageError("pack needs the output package");
  const std::u16string output = args[1];
  int level = kDefaultLevel;
  bool allowEmpty = false;
  std::vector<std::u16string> inputs;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == u"--level") {
      // The value is the next argument; "--level" as the last argument is a usage error.
      if (++i == args.size()) throw UsageError("--level needs a value");
      level = ParseLevel(args[i]);
    } else if (args[i].starts_with(u"--level=")) {
      // Skips the 8 characters of "--level=".
      level = ParseLevel(args[i].substr(8));
    } else if (args[i] == u"--allow-empty") {
      allowEmpty = true;
    } else if (args[i].starts_with(u"--")) {
      throw UsageError("unknown option \"" + Utf8(args[i]) + "\"");
    } else {
      inputs.push_back(args[i]);
    }
  }
  if (inputs.empty()) throw UsageError("pack needs at least one file or folder");
  const fs::path target = ToPath(output);
  std::error_code ec;
  // A folder as target is refused before anything is collected or written.
  if (fs::is_directory(target, ec))
    throw ToolError(Quoted(target) + " is a folder; give the package's file name, such as " +
                    Quoted(target / "setup.ipk"));

  std::vector<Entry> entries;
  // All inputs are collected and all names checked before the builder is touched, so a bad name
  // fails the run without creating any file.
  for (const auto& input : inputs) CollectInput(input, entries);
  if (entries.empty() && !allowEmpty)
    throw ToolError("nothing to pack: the inputs hold no file (--allow-empty makes an empty package)");
  RefuseBadNames(entries);

  TSetupPackageBuilder builder(installer::SetupPackageKeySeed);
  for (const auto& entry : entries) {
    // Only its size now: the bytes are read while they are compressed.
    AtFile("cannot read", entry.Path, [&] { builder.AddFile(FromPath(entry.Path), entry.Name); });
  }
  // The line is shown only outside quiet mode and for payloads of at least 8 MiB, with the size
  // taken from the files added above.
  Progress progress(err, "compressing",
                    !options.Quiet && builder.PayloadSize() >= kProgressThreshold);
  const uint64_t total = builder.PayloadSize();
  // done is clamped so the shown percentage cannot pass 100.
  builder.OnProgress = [&](uint64_t done) { progress.Show(std::min(done, total), total); };

  // Written beside the target and renamed at the end, so that a failed run
  // never leaves a half-written package that looks up to date to a build.
  fs::path temporary = target;
  // For example, "out/setup.ipk" is first written as "out/setup.ipk.partial".
  temporary += ".partial";
  try {
    AtFile("cannot write", temporary, [&] { builder.SaveToFile(FromPath(temporary), level); });
    AtFile("cannot write", target, [&] { fs::rename(temporary, target); });
  } catch (...) {
    std::error_code ignored;
    // The leftover partial file is removed on any failure, and errors from that removal are
    // ignored so that the original failure is the one reported.
    fs::remove(temporary, ignored);
    throw;
  }
  // Brings a shown line to 100% before the destructor ends it; has no effect when the line is off.
  progress.Show(1, 1);
  if (!options.Quiet)
    out << "ipk: packed " << Count(entries.size(), "file") << " (" << builder.PayloadSize()
        << " bytes of payload) into " << Utf8(output) << " (" << fs::file_size(target) << " bytes)\n";
  return kExitOk;
}

int List(const std::vector<std::u16string>& args, const Options& options, std::ostream& out,
         std::ostream& err) {
  // args[0] is the command, so exactly one more argument must name the package.
  if (args.size() != 2) throw UsageError("list takes one package");
  const auto package = OpenPackage(args[1], options, err);
  const TSetupPackageReader& reader = *package;
  const auto& table = reader.FileTable();
  for (int i = 0; i < table.Count(); ++i) {
    const auto& item = table.Items(i);
    // One line per table entry, in table order: name, size and offset, separated by tabs.
    out << Utf8(item.Name) << '\t' << item.Size << '\t' << item.Offset << '\n';
  }
  return kExitOk;
}

int Extract(const std::vector<std::u16string>& args, const Options& options, std::ostream& out,
            std::ostream& err) {
  if (args.size() < 2) throw UsageError("extract needs a package");
  std::optional<std::u16string> folder;
  std::vector<std::u16string> names;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == u"-o" || args[i] == u"--output") {
      if (++i == args.size()) throw UsageError("-o needs a folder");
      // When -o is given more than once, the last one wins.
      folder = args[i];
    } else {
      names.push_back(args[i]);
    }
  }
  if (!folder) throw UsageError("extract needs the output folder: -o DIR");

  const auto package = OpenPackage(args[1], options, err);
  const TSetupPackageReader& reader = *package;
  const auto& table = reader.FileTable();
  // With no names given, every entry is extracted once.
  if (names.empty()) {
    for (int i = 0; i < table.Count(); ++i) {
      const std::u16string& name = table.Items(i).Name;
      // When Find resolves the name to a different entry, that other entry is the one a lookup
      // serves; this one is skipped with a warning instead of failing the run.
      if (table.Find(name) != &table.Items(i)) {
        err << "ipk: skipping \"" << Utf8(name) << "\": an earlier entry has the same name\n";
        continue;
      }
      names.push_back(name);
    }
  }
  std::vector<std::pair<std::u16string, fs::path>> jobs;
  // Every name is checked for presence and safety before any file is written, so a bad name leaves
  // the output folder untouched.
  for (const auto& name : names) {
    if (!reader.Exists(name))
      throw ToolError("\"" + Utf8(name) + "\" is not in the package " + Utf8(args[1]));
    const auto relative = SafeRelativePath(name);
    if (!relative) throw ToolError("\"" + Utf8(name) + "\" is not a safe file name to extract");
    jobs.emplace_back(name, ToPath(*folder) / *relative);
  }
  uint64_t total = 0, done = 0;
  // The total of all sizes drives the progress percentage and decides whether the line is shown at
  // all.
  for (const auto& job : jobs) total += static_cast<uint64_t>(table.Find(job.first)->Size);
  Progress progress(err, "extracting", !options.Quiet && total >= kProgressThreshold);
  for (const auto& job : jobs) {
    // Written straight from the unpacked payload, one call per file.
    const auto& item = *table.Find(job.first);
    const fs::path& path = job.second;
    AtFile("cannot write", path, [&] {
      fs::create_directories(path.parent_path());
      const auto file = uxl::TUXLFileStream::Create(FromPath(path));
      // The bytes are taken straight from the payload in memory at the entry's offset.
      file->WriteBuffer(reader.Data().Memory() + item.Offset, static_cast<size_t>(item.Size));
    });
    done += static_cast<uint64_t>(item.Size);
    progress.Show(done, total);
  }
  if (!options.Quiet)
    out << "ipk: extracted " << Count(jobs.size(), "file") << " into " << Utf8(*folder) << "\n";
  return kExitOk;
}

int Verify(const std::vector<std::u16string>& args, const Options& options, std::ostream& out,
           std::ostream& err) {
  // Exactly one package argument after the command.
  if (args.size() != 2) throw UsageError("verify takes one package");
  // No check runs here beyond opening the package; any failure while opening ends as a ToolError
  // from OpenPackage, and success prints OK.
  const auto package = OpenPackage(args[1], options, err);
  const TSetupPackageReader& reader = *package;
  if (!options.Quiet)
    out << Utf8(args[1]) << ": OK, " << Count(static_cast<size_t>(reader.FileTable().Count()), "file") << ", "
        << reader.Data().Bytes().size() << " bytes of payload\n";
  return kExitOk;
}

bool IsHelp(const std::u16string& arg) {
  // Matched against every argument, not only the command.
  return arg == u"--help" || arg == u"-h";
}

}  // namespace

int Run(const std::vector<std::u16string>& commandLine, std::ostream& out, std::ostream& err) {
  try {
    Options options;
    std::vector<std::u16string> args;
    // -q may appear anywhere and is removed before the command is picked, so args[0] is always the
    // command.
    for (const auto& arg : commandLine) {
      if (arg == u"-q" || arg == u"--quiet")
        options.Quiet = true;
      else
        args.push_back(arg);
    }
    if (args.empty()) throw UsageError("no command given");
    const std::u16string& command = args[0];
    // "ipk pack --help" prints the usage rather than packing.
    if (command == u"help" || std::any_of(args.begin(), args.end(), IsHelp)) {
      out << kUsage;
      return kExitOk;
    }
    if (command == u"--version") {
      out << "ipk " << VESK_IPK_VERSION << " (IPK5 packages)\n";
      return kExitOk;
    }
    if (command == u"pack") return Pack(args, options, out, err);
    if (command == u"list") return List(args, options, out, err);
    if (command == u"extract") return Extract(args, options, out, err);
    if (command == u"verify") return Verify(args, options, out, err);
    throw UsageError("unknown command \"" + Utf8(command) + "\"");
  } catch (const ToolError& e) {
    err << "ipk: " << e.what() << "\n";
    return kExitFailed;
  } catch (const UsageError& e) {
    err << "ipk: " << e.what() << "\n\n" << kUsage;
    return kExitUsage;
  } catch (const std::exception& e) {
    // Any other standard exception still gives a one-line reason and exit 1.
    err << "ipk: " << Reason(e) << "\n";
    return kExitFailed;
  }
}

}  // namespace ipk
