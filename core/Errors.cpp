/*
 * Builds the message texts of the error classes, each with the operating system's description of
 * the cause where one is given.
 */
#include "Errors.h"

#include <system_error>

std::string SystemErrorText(int ErrorNumber)
{
  // A description that ends in full stops loses them, so callers can append their own punctuation
  // without doubling it.
  std::string Text = std::generic_category().message(ErrorNumber);
  while (!Text.empty() && Text.back() == '.')
    Text.pop_back();
  return Text;
}

std::string WithFullStop(std::string Message)
{
  // An empty message is returned unchanged.
  if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.')
    Message += '.';
  return Message;
}

TFileError::TFileError(const std::string& Verb, const std::string& Path, int ErrorNumber)
    : TError("Cannot " + Verb + " file \"" + Path + "\". " + SystemErrorText(ErrorNumber)),
      CauseText(SystemErrorText(ErrorNumber))
{
}

// This goes through the protected constructor, which takes the whole message as given, because the
// text begins with "Cannot create" rather than the Verb form. The Existing target adds an
// explanation after the system's text.
TFileCreateError::TFileCreateError(const std::string& Path, int ErrorNumber, TTarget Target)
    : TFileError("Cannot create file \"" + Path + "\". " + SystemErrorText(ErrorNumber) +
                     (Target == Existing ? ": the file exists, and may not be written over" : ""),
                 SystemErrorText(ErrorNumber))
{
}

// These errors have no error number, so a fixed cause text stands in for Reason().
TLinkRefusedError::TLinkRefusedError(const std::string& Path)
    : TFileError("\"" + Path + "\" is a symbolic link, which Tavrox does not write through", "It is a symbolic link")
{
}

TNotRegularFileError::TNotRegularFileError(const std::string& Path)
    : TFileError("\"" + Path + "\" is not a regular file", "Not a regular file")
{
}

TFileTooLargeError::TFileTooLargeError(const std::string& Path, std::int64_t MaxSize)
    : TError("The file \"" + Path + "\" is too large: at most " + std::to_string(MaxSize) +
             " bytes can be read, so that every offset fits in 32 bits")
{
}

TListIndexError::TListIndexError(std::int64_t Index)
    : TError("List index out of bounds (" + std::to_string(Index) + ")")
{
}

TConvertError::TConvertError(const std::string& ConvertedText)
    : TError("'" + ConvertedText + "' is not a valid integer value")
{
}
