#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// Every way a step can change the bytes of its range. The first four are the main window's,
// in the order of its radio group; recipes name each by its word, never by its number.
enum class TCorruptionMode : std::uint8_t {
  Replace,
  Increase,
  Decrease,
  Random,
  Xor,
  RotateLeft,
  RotateRight,
  ReplaceMatching,
  Nudge,
  Shift,
  CopyFrom,
  Shuffle,
};

// What a mode takes besides its range, its intensity and its seed. Each is kept in one field
// of the step (see TCorruptionStep) and has one recipe word and one way of being written.
enum class TParameter : std::uint8_t {
  None,
  Value, // a byte, in hexadecimal: Value
  Match, // the byte looked for, in hexadecimal: Match
  By,    // bits or bytes, in signed decimal: Operand
  From,  // a source offset, in hexadecimal: Operand
  Block, // a block size in bytes, in decimal: Operand
};

// The parameter's word: in recipes, after "--" on tavrox-cli's command line, and as the place
// {word} in the texts of the table below.
constexpr std::string_view ParameterWord(TParameter Parameter)
{
  switch (Parameter) {
  case TParameter::Value:
    return "value";
  case TParameter::Match:
    return "match";
  case TParameter::By:
    return "by";
  case TParameter::From:
    return "from";
  case TParameter::Block:
    return "block";
  case TParameter::None:
    break;
  }
  return "";
}

// A parameter a mode takes, and the numbers it may be: Low to High, without 0 when
// ExceptZero.
struct TParameterRule {
  TParameter Parameter = TParameter::None;
  std::int64_t Low = 0;
  std::int64_t High = 0;
  bool ExceptZero = false;
};

// The facts of one mode: everything that names, reads, writes, describes or applies a step
// asks here, so that a new mode is a row of this table and its byte function.
//
// Texts may hold the places {range}, {value}, {match}, {by}, {from} and {block}, which
// StepText.h fills in.
struct TModeFacts {
  TCorruptionMode Mode;
  std::string_view Word;        // in recipes and after tavrox-cli's --mode
  std::string_view Name;        // in lists and the history
  std::string_view Description; // what a step does, in the Undo item and the history
  std::string_view Done;        // after "Bytes between X to Y have been ", in messages
  std::array<TParameterRule, 2> Parameters; // in the order recipes write them
  bool Seeded;            // draws from the step's seed (RandomStream.h)
  bool ReadsOtherOffsets; // a byte's new value depends on bytes at other offsets
  bool Overwrites;        // undoing needs the bytes it changed: it cannot be run backwards
};

namespace CorruptionModeRules {
inline constexpr TParameterRule AnyValue{TParameter::Value, 0x00, 0xFF};
inline constexpr TParameterRule AnyMatch{TParameter::Match, 0x00, 0xFF};
inline constexpr TParameterRule NudgeValue{TParameter::Value, 0x01, 0x7F};
inline constexpr TParameterRule RotateBits{TParameter::By, 1, 7};
inline constexpr TParameterRule ShiftBytes{TParameter::By, -0x7FFFFFFF, 0x7FFFFFFF, true};
inline constexpr TParameterRule SourceOffset{TParameter::From, 0, 0x7FFFFFFF};
inline constexpr TParameterRule BlockSize{TParameter::Block, 1, 0xFFFF};
inline constexpr TParameterRule Nothing{};
} // namespace CorruptionModeRules

// Byte-local modes (ReadsOtherOffsets false) give each changed byte a new value from its old
// value alone (and, when seeded, from its number among the changed bytes): they may change
// every Nth byte or C chosen bytes, they can be applied window by window, and the history
// replays them over their own range only. The others move bytes within or into their range:
// they change the whole range, and replaying one needs the bytes it reads.
inline constexpr auto CorruptionModes = [] {
  using namespace CorruptionModeRules;
  using enum TCorruptionMode;
  return std::array<TModeFacts, 12>{{
      {Replace, "replace", "Replace", "Replace {range} with {value}", "replaced with {value}", {AnyValue, Nothing},
       false, false, true},
      {Increase, "increase", "Increase", "Increase {range} by {value}", "increased by {value}", {AnyValue, Nothing},
       false, false, false},
      {Decrease, "decrease", "Decrease", "Decrease {range} by {value}", "decreased by {value}", {AnyValue, Nothing},
       false, false, false},
      {Random, "random", "Random", "Randomise {range}", "randomised", {Nothing, Nothing}, true, false, true},
      {Xor, "xor", "XOR", "XOR {range} with {value}", "XORed with {value}", {AnyValue, Nothing}, false, false, false},
      {RotateLeft, "rotate-left", "Rotate Left", "Rotate {range} left by {by}", "rotated left by {by} bits",
       {RotateBits, Nothing}, false, false, false},
      {RotateRight, "rotate-right", "Rotate Right", "Rotate {range} right by {by}", "rotated right by {by} bits",
       {RotateBits, Nothing}, false, false, false},
      {ReplaceMatching, "replace-matching", "Replace Matching", "Replace {match} with {value} in {range}",
       "replaced with {value} where they were {match}", {AnyMatch, AnyValue}, false, false, true},
      {Nudge, "nudge", "Nudge", "Nudge {range} by up to {value}", "nudged by up to {value}", {NudgeValue, Nothing},
       true, false, false},
      {Shift, "shift", "Shift", "Shift {range} by {by}", "shifted by {by}", {ShiftBytes, Nothing}, false, true, true},
      {CopyFrom, "copy-from", "Copy From", "Copy {from} to {range}", "copied from {from}", {SourceOffset, Nothing},
       false, true, true},
      {Shuffle, "shuffle", "Shuffle", "Shuffle {range} in blocks of {block}", "shuffled in blocks of {block}",
       {BlockSize, Nothing}, true, true, true},
  }};
}();

inline constexpr std::size_t CorruptionModeCount = CorruptionModes.size();

// The facts of a mode.
inline const TModeFacts& ModeFacts(TCorruptionMode Mode)
{
  return CorruptionModes[static_cast<std::size_t>(Mode)];
}

// The mode a word names, if it names one.
std::optional<TCorruptionMode> ModeOfWord(std::string_view Word);

inline std::string_view ModeWord(TCorruptionMode Mode)
{
  return ModeFacts(Mode).Word;
}

// The parameters a mode takes, in order.
inline std::span<const TParameterRule> ParametersOf(TCorruptionMode Mode)
{
  const auto& Rules = ModeFacts(Mode).Parameters;
  std::size_t Count = 0;
  while (Count < Rules.size() && Rules[Count].Parameter != TParameter::None)
    ++Count;
  return {Rules.data(), Count};
}

// The rule of Parameter in Mode, or none when the mode does not take it.
inline std::optional<TParameterRule> RuleOf(TCorruptionMode Mode, TParameter Parameter)
{
  for (const TParameterRule& Rule : ParametersOf(Mode))
    if (Rule.Parameter == Parameter)
      return Rule;
  return std::nullopt;
}

// Whether every mode stands at its own place in the table.
constexpr bool EveryModeAtItsPlace()
{
  for (std::size_t Index = 0; Index < CorruptionModes.size(); ++Index)
    if (static_cast<std::size_t>(CorruptionModes[Index].Mode) != Index)
      return false;
  return true;
}
static_assert(EveryModeAtItsPlace(), "the table of modes follows the order of TCorruptionMode");
