#include "CorruptionModes.h"

std::optional<TCorruptionMode> ModeOfWord(std::string_view Word)
{
  for (const TModeFacts& Facts : CorruptionModes)
    if (Word == Facts.Word)
      return Facts.Mode;
  return std::nullopt;
}

std::string_view ParameterWord(TParameter Parameter)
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

std::span<const TParameterRule> ParametersOf(TCorruptionMode Mode)
{
  const auto& Rules = ModeFacts(Mode).Parameters;
  std::size_t Count = 0;
  while (Count < Rules.size() && Rules[Count].Parameter != TParameter::None)
    ++Count;
  return {Rules.data(), Count};
}

std::optional<TParameterRule> RuleOf(TCorruptionMode Mode, TParameter Parameter)
{
  for (const TParameterRule& Rule : ParametersOf(Mode))
    if (Rule.Parameter == Parameter)
      return Rule;
  return std::nullopt;
}
