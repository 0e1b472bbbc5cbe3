#pragma once
// The program's own command-line syntax: "/NAME" switches, "=" starts values,
// ";" separates them, a blank ends them, double quotes keep blanks in a value.
// A backslash has no special meaning anywhere.
//
//   std::u16string dest;
//   if (TUXLCommandLineProcessor::HasSwitch(TUXLCommandLineProcessor::GetParams(), u"AUTO", dest)) ...

#include "uxl/fileformats/string_list.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace uxl {

enum TUXLTokenKind : int {
  tkSpace = 1,       // one character of Spaces
  tkDelimiter = 2,   // one character of Delimiters
  tkQuote = 3,       // a quote character that does not open a quoted text
  tkQuotedText = 4,  // the text between two equal quote characters
  tkWord = 5,        // a run of characters up to the next delimiter
};

struct TUXLToken {
  size_t Start = 0;   // position in the input
  size_t Length = 0;  // in characters
  TUXLTokenKind Kind = tkWord;
};

// A reusable tokenizer over one string, configured by three character sets.
class TUXLParser {
 public:
  TUXLParser(std::u16string_view delimiters, std::u16string_view quotes, std::u16string_view spaces);
  virtual ~TUXLParser() = default;

  bool QuotedTextAsToken = false;  // a quote opens a text running to the same quote
  bool StripQuotes = true;         // a quoted text excludes its quote characters
  bool SkipDelimiters = true;
  bool SkipQuoteChars = false;
  bool SkipSpaces = true;

  // Starts reading Text from its beginning.
  void SetInput(std::u16string_view text);
  // The next token whose kind the flags do not skip; false at the end of the input.
  bool NextToken(TUXLToken& token);
  std::u16string_view TokenText(const TUXLToken& token) const;

  const std::u16string& Input() const noexcept { return Input_; }
  size_t Position() const noexcept { return Position_; }
  size_t Remaining() const noexcept { return Input_.size() - Position_; }

 private:
  bool ScanToken(TUXLToken& token);

  std::u16string Delimiters_;
  std::u16string Quotes_;
  std::u16string Spaces_;
  std::u16string Input_;
  size_t Position_ = 0;
};

// One item of a parsed command line: its values are the list's strings.
// The item that collects text outside any switch has an empty Name.
class TCommand : public TUXLStringList {
 public:
  std::u16string Name;
};

// An ordered list of commands that owns its items.
class TCommands {
 public:
  TCommand& Add(std::unique_ptr<TCommand> command);
  int Count() const noexcept { return static_cast<int>(Items_.size()); }
  TCommand& operator[](int index) const { return *Items_.at(static_cast<size_t>(index)); }
  auto begin() const noexcept { return Items_.begin(); }
  auto end() const noexcept { return Items_.end(); }

 private:
  std::vector<std::unique_ptr<TCommand>> Items_;
};

enum TUXLCommandLineParserState : int { psText = 0, psGap = 1, psPrefix = 2, psName = 3, psValue = 4 };

// A tokenizer set up for command lines plus the state machine of one parse.
class TUXLCommandLineParser : public TUXLParser {
 public:
  TUXLCommandLineParser();
  // Reads CommandLine and appends its items to Commands.
  void Parse(std::u16string_view commandLine, TCommands& commands);

 private:
  void HandleText(const TUXLToken& token, std::u16string_view text);
  void HandleGap(const TUXLToken& token, std::u16string_view text);
  void HandlePrefix(const TUXLToken& token, std::u16string_view text);
  void HandleName(const TUXLToken& token, std::u16string_view text);
  void HandleValue(const TUXLToken& token, std::u16string_view text);
  bool IsSwitchPrefix(char16_t c) const;
  // A whole switch in one quoted text ("/NAME=value with blanks"): added as that
  // switch; false (nothing done) when the text is not one.
  bool AddQuotedSwitch(std::u16string_view text);
  void Flush();
  void AddValue(std::u16string_view text);

  TCommands* Commands_ = nullptr;
  TCommand* CurrentCommand_ = nullptr;
  std::u16string Buffer_;
  std::u16string PreviousToken_;
  TUXLCommandLineParserState State_ = psGap;
};

// Class-level operations on command lines; no instances.
class TUXLCommandLineProcessor {
 public:
  TUXLCommandLineProcessor() = delete;

  // The process command line without the program path, trimmed.
  static std::u16string GetParams();
  // The same for a given command line (program path first).
  static std::u16string GetParams(std::u16string_view commandLine);
  static std::unique_ptr<TCommands> Parse(std::u16string_view commandLine);
  // True when the line holds the switch (names compared in the user's locale,
  // case ignored); the first such switch wins, Value its values joined by ";".
  static bool HasSwitch(std::u16string_view commandLine, std::u16string_view name);
  static bool HasSwitch(std::u16string_view commandLine, std::u16string_view name, std::u16string& value);
  // The first switch the line gives more than once with values that differ
  // (case ignored), with the first two such values; false when every
  // repeated switch repeats its value.
  static bool FindConflictingSwitch(std::u16string_view commandLine, std::u16string& name,
                                    std::u16string& first, std::u16string& second);
  // "/NAME=Value Params": a switch with a number put in front of Params.
  static std::u16string FormatSwitch(std::u16string_view name, int64_t value, std::u16string_view params);
  // "/NAME="Value" Params": a switch with a quoted text put in front of Params.
  static std::u16string FormatSwitch(std::u16string_view name, std::u16string_view value,
                                     std::u16string_view params);
};

}  // namespace uxl
