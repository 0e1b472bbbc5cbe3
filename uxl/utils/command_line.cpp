/*
 * Turns a command line into switches and values in two layers. TUXLParser splits a string into
 * one-character blank, delimiter and quote tokens, quoted texts and words, and NextToken drops the
 * kinds its flags skip. TUXLCommandLineParser feeds every token, blanks included, to a five-state
 * machine that gathers text in Buffer_ and moves it into the current TCommand on each Flush,
 * opening an unnamed command when none is current. TUXLCommandLineProcessor's static helpers run a
 * fresh parser for each call and search or build switches on the resulting TCommands.
 */
#include "uxl/utils/command_line.h"

#include "uxl/text/text_utils.h"

#include "uxl/sys/locale.h"
#include "uxl/sys/process.h"

#include <string>

namespace uxl {

namespace {

constexpr char16_t Blank = u' ';
constexpr char16_t CR = u'\r';
constexpr char16_t LF = u'\n';
// The characters that end a word of a command line.
constexpr std::u16string_view CommandLineDelimiters = u"-/=; \r\n";

bool Contains(const std::u16string& set, char16_t c) {
  return set.find(c) != std::u16string::npos;
}

}  // namespace

// ---- TUXLParser ----

TUXLParser::TUXLParser(std::u16string_view delimiters, std::u16string_view quotes, std::u16string_view spaces)
    : Delimiters_(delimiters), Quotes_(quotes), Spaces_(spaces) {}

void TUXLParser::SetInput(std::u16string_view text) {
  Input_.assign(text);
  Position_ = 0;
}

std::u16string_view TUXLParser::TokenText(const TUXLToken& token) const {
  return std::u16string_view(Input_).substr(token.Start, token.Length);
}

// The sets are tested as blanks, then quotes, then delimiters, so a character in two sets takes
// the first kind: the command line's blank is in both and comes out as tkSpace. A word ends only
// at a delimiter, so a quote or a non-delimiter blank inside it stays part of it.
bool TUXLParser::ScanToken(TUXLToken& token) {
  if (Position_ >= Input_.size()) return false;
  const char16_t c = Input_[Position_];
  token.Start = Position_;
  token.Length = 1;
  if (Contains(Spaces_, c)) {
    token.Kind = tkSpace;
    ++Position_;
  } else if (Contains(Quotes_, c)) {
    // Only the same quote character closes the text. For input "ab" at Position_ 0, close is 3,
    // giving Start 1 and Length 2 when stripped, or Start 0 and Length 4 when not, with Position_
    // 4 either way.
    const size_t close = QuotedTextAsToken ? Input_.find(c, Position_ + 1) : std::u16string::npos;
    if (close == std::u16string::npos) {
      // Without its partner the quote is a character of its own.
      token.Kind = tkQuote;
      ++Position_;
    } else {
      token.Kind = tkQuotedText;
      if (StripQuotes) {
        token.Start = Position_ + 1;
        token.Length = close - Position_ - 1;
      } else {
        token.Length = close - Position_ + 1;
      }
      Position_ = close + 1;
    }
  } else if (Contains(Delimiters_, c)) {
    token.Kind = tkDelimiter;
    ++Position_;
  } else {
    size_t end = Position_ + 1;
    while (end < Input_.size() && !Contains(Delimiters_, Input_[end])) ++end;
    token.Kind = tkWord;
    token.Length = end - Position_;
    Position_ = end;
  }
  return true;
}

// Skipped tokens still advance Position_. The view TokenText returns points into Input_, so it
// must not outlive the next SetInput.
bool TUXLParser::NextToken(TUXLToken& token) {
  while (ScanToken(token)) {
    const bool skipped = (token.Kind == tkSpace && SkipSpaces) ||
                         (token.Kind == tkDelimiter && SkipDelimiters) ||
                         (token.Kind == tkQuote && SkipQuoteChars);
    if (!skipped) return true;
  }
  return false;
}

// ---- TCommands ----

TCommand& TCommands::Add(std::unique_ptr<TCommand> command) {
  // The command lives on the heap, so the returned reference stays valid while later Adds grow the
  // vector; the parser keeps it in CurrentCommand_.
  Items_.push_back(std::move(command));
  return *Items_.back();
}

// ---- TUXLCommandLineParser ----

TUXLCommandLineParser::TUXLCommandLineParser() : TUXLParser(CommandLineDelimiters, u"\"", u" ") {
  // Blanks and delimiters must reach the state machine: a blank ends a value, and "/", "-", "="
  // and ";" carry the syntax. A lone quote also comes through, as tkQuote.
  QuotedTextAsToken = true;
  StripQuotes = true;
  SkipDelimiters = false;
  SkipSpaces = false;
}

// All per-parse state is reset, so one parser can run again. Trace of "/AUTO=C:\a;D:\b /SILENT x":
// AUTO gets C:\a and D:\b, and the blank closes it. SILENT is named from the prefix state. Then x,
// met after SILENT's name, joins SILENT, because CurrentCommand_ still points at it when the final
// Flush runs.
void TUXLCommandLineParser::Parse(std::u16string_view commandLine, TCommands& commands) {
  Commands_ = &commands;
  CurrentCommand_ = nullptr;
  Buffer_.clear();
  PreviousToken_.clear();
  State_ = psGap;
  SetInput(commandLine);

  TUXLToken token;
  while (NextToken(token)) {
    const std::u16string_view text = TokenText(token);
    switch (State_) {
      case psText:
        HandleText(token, text);
        break;
      case psGap:
        HandleGap(token, text);
        break;
      case psPrefix:
        HandlePrefix(token, text);
        break;
      case psName:
        HandleName(token, text);
        break;
      case psValue:
        HandleValue(token, text);
        break;
    }
    PreviousToken_.assign(text);
  }
  Flush();
  Commands_ = nullptr;
  CurrentCommand_ = nullptr;
}

void TUXLCommandLineParser::Flush() {
  // The moved-from Buffer_ is cleared so that it is surely empty before AddValue runs.
  const std::u16string text = std::move(Buffer_);
  Buffer_.clear();
  AddValue(text);
}

// Values are trimmed and empty ones dropped, so runs of blanks or ";;" add nothing. A value with
// no current command opens an unnamed command; that is how free text becomes a command with an
// empty Name.
void TUXLCommandLineParser::AddValue(std::u16string_view text) {
  const std::u16string value = Trim(text);
  if (value.empty()) return;
  if (!CurrentCommand_) CurrentCommand_ = &Commands_->Add(std::make_unique<TCommand>());
  CurrentCommand_->Add(value);
}

// A blank only moves to psGap without flushing. Free text such as "foo bar" therefore gathers into
// one value, with the inner blank put back by HandleGap from PreviousToken_.
void TUXLCommandLineParser::HandleText(const TUXLToken& token, std::u16string_view text) {
  switch (token.Kind) {
    case tkSpace:
      State_ = psGap;
      break;
    case tkDelimiter:
    case tkQuote:
      // A line break ends the buffered value; other delimiters and lone quotes are plain
      // characters of the text.
      if (text[0] == CR || text[0] == LF)
        Flush();
      else
        Buffer_ += text;
      break;
    case tkQuotedText:
      Flush();
      AddValue(text);
      break;
    case tkWord:
      // A path starts a value of its own rather than continuing the text before it.
      if ((text.size() >= 2 && text[1] == u':') || text.starts_with(u"\\\\")) Flush();
      Buffer_ += text;
      break;
  }
}

bool TUXLCommandLineParser::IsSwitchPrefix(char16_t c) const {
  // A hyphen inside leading free text ("foo -bar") is text, not a switch.
  return c == u'/' || (c == u'-' && (Commands_->Count() > 0 || Buffer_.empty()));
}

bool TUXLCommandLineParser::AddQuotedSwitch(std::u16string_view text) {
  // Launchers that quote every argument with a blank in it hand over
  // "/AUTO=C:\Program Files\Vesk" whole: read it as the switch it is, its
  // value running to the closing quote.
  if (text.size() < 2 || !IsSwitchPrefix(text[0])) return false;
  // The name runs to the first delimiter after the prefix. An empty name, or one ending at
  // anything but "=" (as in "/A B"), leaves the text an ordinary quoted value.
  const size_t nameEnd = text.find_first_of(CommandLineDelimiters, 1);
  if (nameEnd == 1 || (nameEnd != std::u16string_view::npos && text[nameEnd] != u'=')) return false;
  Flush();
  auto command = std::make_unique<TCommand>();
  command->Name.assign(text.substr(1, nameEnd - 1));
  CurrentCommand_ = &Commands_->Add(std::move(command));
  if (nameEnd == std::u16string_view::npos) {
    // Like a bare switch: text after it still becomes its value.
    State_ = psName;
    return true;
  }
  // Each piece between semicolons is trimmed by AddValue: "/X=a; b" gives X the values a and b.
  for (std::u16string_view rest = text.substr(nameEnd + 1);;) {
    const size_t semicolon = rest.find(u';');
    AddValue(rest.substr(0, semicolon));
    if (semicolon == std::u16string_view::npos) break;
    rest.remove_prefix(semicolon + 1);
  }
  CurrentCommand_ = nullptr;
  State_ = psText;
  return true;
}

// The gap is the state at the start and after a blank. Only a quoted switch, "/", or a "-" that
// IsSwitchPrefix accepts begins a switch. Anything else resumes text, with the blank before it
// (PreviousToken_, empty at the start) copied back into Buffer_.
void TUXLCommandLineParser::HandleGap(const TUXLToken& token, std::u16string_view text) {
  if (token.Kind == tkQuotedText && AddQuotedSwitch(text)) return;
  if (token.Kind == tkDelimiter && text[0] == u'/') {
    State_ = psPrefix;
    return;
  }
  if (token.Kind == tkDelimiter && text[0] == u'-' && IsSwitchPrefix(text[0])) {
    State_ = psPrefix;
    return;
  }
  State_ = psText;
  Buffer_ += PreviousToken_;
  HandleText(token, text);
}

// A word right after the prefix names a new switch, and text buffered so far is flushed to the
// command before it. Otherwise the prefix was text: a blank and the prefix go back into Buffer_,
// so "a / b" becomes the single value "a / b".
void TUXLCommandLineParser::HandlePrefix(const TUXLToken& token, std::u16string_view text) {
  if (token.Kind == tkWord) {
    Flush();
    auto command = std::make_unique<TCommand>();
    command->Name.assign(text);
    CurrentCommand_ = &Commands_->Add(std::move(command));
    State_ = psName;
    return;
  }
  State_ = psText;
  Buffer_ += Blank;
  Buffer_ += PreviousToken_;
  HandleText(token, text);
}

// Only "=" opens a switch's values. Anything else drops to text while CurrentCommand_ still names
// the switch, so text after a bare switch becomes its value.
void TUXLCommandLineParser::HandleName(const TUXLToken& token, std::u16string_view text) {
  if (text == u"=") {
    State_ = psValue;
    return;
  }
  State_ = psText;
  HandleText(token, text);
}

// Inside a value, a blank ends the switch and ";" separates values. Other delimiters such as "=",
// "/" or "-" are kept as characters, and a lone quote is dropped.
void TUXLCommandLineParser::HandleValue(const TUXLToken& token, std::u16string_view text) {
  switch (token.Kind) {
    case tkSpace:
      Flush();
      State_ = psGap;
      CurrentCommand_ = nullptr;
      break;
    case tkDelimiter:
      if (text[0] == u';')
        Flush();
      else
        Buffer_ += text;
      break;
    case tkQuote:
      break;
    case tkQuotedText:
    case tkWord:
      HandleText(token, text);
      State_ = psValue;
      break;
  }
}

// ---- TUXLCommandLineProcessor ----

std::u16string TUXLCommandLineProcessor::GetParams() {
  return GetParams(sys::ProcessCommandLine());
}

// Tabs and NUL also count as blanks here, and both quote kinds open quoted texts. A program path
// such as "C:\Program Files\a.exe" is therefore one token, and the text after it is returned
// unparsed.
std::u16string TUXLCommandLineProcessor::GetParams(std::u16string_view commandLine) {
  // The explicit length 5 brings the NUL into the set; the literal alone would stop before it.
  TUXLParser parser(u" \r\n", u"\"'", std::u16string_view(u" \r\n\t\0", 5));
  parser.QuotedTextAsToken = true;
  parser.StripQuotes = true;
  parser.SkipDelimiters = false;
  parser.SkipSpaces = true;
  parser.SetInput(Trim(commandLine));
  TUXLToken programPath;
  if (!parser.NextToken(programPath)) return std::u16string();
  return Trim(std::u16string_view(parser.Input()).substr(parser.Position()));
}

std::unique_ptr<TCommands> TUXLCommandLineProcessor::Parse(std::u16string_view commandLine) {
  auto commands = std::make_unique<TCommands>();
  TUXLCommandLineParser parser;
  parser.Parse(commandLine, *commands);
  return commands;
}

bool TUXLCommandLineProcessor::HasSwitch(std::u16string_view commandLine, std::u16string_view name) {
  std::u16string value;
  return HasSwitch(commandLine, name, value);
}

// A bare occurrence sets found, but the search goes on for one with values. "/AUTO /SILENT
// /AUTO=D:\x" gives true with Value "D:\x"; "/AUTO" alone gives true with Value empty.
bool TUXLCommandLineProcessor::HasSwitch(std::u16string_view commandLine, std::u16string_view name,
                                         std::u16string& value) {
  value.clear();
  const auto commands = Parse(commandLine);
  bool found = false;
  for (const auto& command : *commands) {
    if (!sys::SameText(command->Name, name)) continue;
    found = true;
    // The first occurrence that has a value: a deployment tool writes its
    // folder as "/AUTO=<folder>" after the bare "/AUTO /SILENT" of its silent mode.
    if (command->Count() == 0) continue;
    for (int i = 0; i < command->Count(); ++i) {
      if (i > 0) value += u';';
      value += command->Strings(i);
    }
    return true;
  }
  return found;
}

// Every named command is compared with each later one, so the cost grows with the square of their
// count. Values are compared joined by ";", case ignored. "/AUTO=C:\a /AUTO=D:\b" gives AUTO, C:\a
// and D:\b, while "/AUTO=C:\a /AUTO=c:\A" gives false.
bool TUXLCommandLineProcessor::FindConflictingSwitch(std::u16string_view commandLine, std::u16string& name,
                                                     std::u16string& first, std::u16string& second) {
  const auto commands = Parse(commandLine);
  const auto valueOf = [](const TCommand& command) {
    std::u16string value;
    for (int i = 0; i < command.Count(); ++i) {
      if (i > 0) value += u';';
      value += command.Strings(i);
    }
    return value;
  };
  for (int i = 0; i < commands->Count(); ++i) {
    const TCommand& earlier = (*commands)[i];
    // Free text is not a switch.
    if (earlier.Name.empty()) continue;
    for (int j = i + 1; j < commands->Count(); ++j) {
      const TCommand& later = (*commands)[j];
      if (!sys::SameText(earlier.Name, later.Name)) continue;
      // A bare switch beside one with a value only repeats it.
      if (earlier.Count() == 0 || later.Count() == 0) continue;
      if (sys::SameText(valueOf(earlier), valueOf(later))) continue;
      name = earlier.Name;
      first = valueOf(earlier);
      second = valueOf(later);
      return true;
    }
  }
  return false;
}

std::u16string TUXLCommandLineProcessor::FormatSwitch(std::u16string_view name, int64_t value,
                                                      std::u16string_view params) {
  // to_string yields ASCII digits, which are widened one by one. FormatSwitch(u"PID", 42,
  // u"/SILENT") gives "/PID=42 /SILENT"; the blank is appended even when Params is empty.
  const std::string digits = std::to_string(value);
  std::u16string result = u"/" + std::u16string(name) + u"=";
  result.append(digits.begin(), digits.end());
  result += Blank;
  result += params;
  return result;
}

std::u16string TUXLCommandLineProcessor::FormatSwitch(std::u16string_view name, std::u16string_view value,
                                                      std::u16string_view params) {
  // The quotes let a value with blanks come back whole, since the parser's value state takes a
  // quoted text as one value.
  std::u16string result = u"/" + std::u16string(name) + u"=\"" + std::u16string(value) + u"\"";
  result += Blank;
  result += params;
  return result;
}

}  // namespace uxl
