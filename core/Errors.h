#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Every error a user can meet. what() is the exact text the error display shows,
// so the window can show any of them the same way.
class TError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// An error with lines told by someone else (an emulator core's log), shown below the message
// as they were given.
class TErrorWithDetails : public TError {
public:
  TErrorWithDetails(const std::string& Message, std::string Details) : TError(Message), DetailText(std::move(Details)) {}
  const std::string& Details() const { return DetailText; }

private:
  std::string DetailText;
};

// A file operation that failed for a reason the operating system gave.
class TFileError : public TError {
public:
  TFileError(const std::string& Verb, const std::string& Path, int ErrorNumber);
  // The cause alone, without a final full stop: the system's description of it.
  const std::string& Reason() const { return CauseText; }

protected:
  TFileError(const std::string& Message, std::string Cause) : TError(Message), CauseText(std::move(Cause)) {}

private:
  std::string CauseText;
};

class TFileOpenError : public TFileError {
public:
  TFileOpenError(const std::string& Path, int ErrorNumber) : TFileError("open", Path, ErrorNumber) {}
};

class TFileCreateError : public TFileError {
public:
  // Whether the file to be made was there already, and could not be written over.
  enum TTarget { New, Existing };
  TFileCreateError(const std::string& Path, int ErrorNumber, TTarget Target = New);
};

class TFileReadError : public TFileError {
public:
  TFileReadError(const std::string& Path, int ErrorNumber) : TFileError("read", Path, ErrorNumber) {}
};

class TFileWriteError : public TFileError {
public:
  TFileWriteError(const std::string& Path, int ErrorNumber) : TFileError("write", Path, ErrorNumber) {}
};

// Only regular files are read or written: a pipe, a device, a socket or a folder would block,
// never end, or is no ROM, log or report.
class TNotRegularFileError : public TFileError {
public:
  explicit TNotRegularFileError(const std::string& Path);
};

// Tavrox's own files (a backup, a crash journal) are never written through a symbolic link:
// one found in their place may have been put there to have another file overwritten.
class TLinkRefusedError : public TFileError {
public:
  explicit TLinkRefusedError(const std::string& Path);
};

// Offsets are signed 32-bit numbers, so a file may only be as large as they reach.
class TFileTooLargeError : public TError {
public:
  TFileTooLargeError(const std::string& Path, std::int64_t MaxSize);
};

class TListIndexError : public TError {
public:
  explicit TListIndexError(std::int64_t Index);
};

// Raised with the text exactly as it was given to the conversion ("$" and the field text).
class TConvertError : public TError {
public:
  explicit TConvertError(const std::string& ConvertedText);
};

// The operating system's description of an error number, without a final full stop.
std::string SystemErrorText(int ErrorNumber);

// An error's message as it is shown to people, in the window and on the command line: with a
// full stop appended when its last character sorts after "." (a letter, a digit or a
// quotation mark, but not ")"). Texts are UTF-8, so a character beyond ASCII sorts after it too.
std::string WithFullStop(std::string Message);
