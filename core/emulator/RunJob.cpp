/*
 * Encodes a run job as a Run request and decodes it, and does the same for the RunDone answer.
 * Each writer and reader pair must keep the same field order, because the reader takes fields by
 * position and End rejects any bytes left over.
 */
#include "RunJob.h"

#include "Errors.h"

std::vector<std::uint8_t> RunRequest(const TRunJob& Job)
{
  TMessageWriter Writer(TMessageKind::Run);
  // These go out as u32; the reader casts them back to int32 and checks them against 0 and
  // MaxScriptFrame.
  Writer.Bytes(Job.ROM).U32(static_cast<std::uint32_t>(Job.Frames)).U32(static_cast<std::uint32_t>(Job.Start.Frame));
  Writer.U32(static_cast<std::uint32_t>(Job.Script.Presses().size()));
  for (const TButtonPress& Press : Job.Script.Presses())
    Writer.U16(Press.Button).U32(static_cast<std::uint32_t>(Press.First)).U32(static_cast<std::uint32_t>(Press.Count));
  // The replies byte comes before the start state, so the state's length-prefixed bytes close the
  // message.
  Writer.U8(Job.Replies).Bytes(Job.Start.State);
  return Writer.Framed();
}

TRunJob ReadRunRequest(const TMessage& Message)
{
  TMessageReader Reader(Message);
  TRunJob Job;
  Job.ROM = Reader.Bytes();
  Job.Frames = static_cast<std::int32_t>(Reader.U32());
  Job.Start.Frame = static_cast<std::int32_t>(Reader.U32());
  if (Job.Frames < 0 || Job.Frames > MaxScriptFrame || Job.Start.Frame < 0 || Job.Start.Frame > MaxScriptFrame)
    throw TError("The emulator worker was asked for a run of a malformed length");
  std::vector<TButtonPress> Presses;
  // The count comes from the sender, but each field read is bounds-checked, so a count larger than
  // the payload ends in RefuseMalformedMessage rather than a read past the end.
  for (std::uint32_t Count = Reader.U32(); Count > 0; --Count) {
    TButtonPress Press;
    Press.Button = Reader.U16();
    Press.First = static_cast<std::int32_t>(Reader.U32());
    Press.Count = static_cast<std::int32_t>(Reader.U32());
    Presses.push_back(Press);
  }
  Job.Script = TInputScript(std::move(Presses));
  Job.Replies = Reader.U8();
  Job.Start.State = Reader.Bytes();
  Reader.End();
  return Job;
}

std::vector<std::uint8_t> RunDoneMessage(TRunEnd End, const std::string& Log, const std::vector<TFrameHash>& Hashes,
                                         const TPicture* Last, const std::vector<std::uint8_t>& State)
{
  TMessageWriter Writer(TMessageKind::RunDone);
  // A null Last is written as a 0 x 0 picture, the form the protocol gives when no picture was
  // asked for.
  Writer.U8(static_cast<std::uint8_t>(End)).Text(Log).U64s(Hashes).Picture(Last ? *Last : TPicture{}).Bytes(State);
  return Writer.Framed();
}

TRunResult ReadRunDone(const TMessage& Message, TRunEnd& End)
{
  TMessageReader Reader(Message);
  TRunResult Result;
  End = static_cast<TRunEnd>(Reader.U8());
  // Every end other than Refused, Cancelled included, maps to Completed; End is handed back
  // separately so a cancelled run can still be told apart.
  Result.Status = End == TRunEnd::Refused ? TRunStatus::Refused : TRunStatus::Completed;
  Result.Log = Reader.Text();
  Result.Hashes = Reader.U64s();
  Result.Last = Reader.Picture();
  Result.State = Reader.Bytes();
  Reader.End();
  return Result;
}
