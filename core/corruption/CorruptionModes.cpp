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
