#include "PlayAudio.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <cmath>

namespace {

constexpr int BytesPerFrame = 2 * sizeof(std::int16_t); // one left and one right sample
// Enough for a few frames of the game, so that a late one does not break the sound, and
// little enough that the sound follows the picture closely.
constexpr int BufferMilliseconds = 100;

} // namespace

TPlayAudio::TPlayAudio() = default;

TPlayAudio::~TPlayAudio()
{
  Stop();
}

void TPlayAudio::Start(double SampleRate)
{
  const int NewRate = static_cast<int>(std::lround(SampleRate));
  if (Output && NewRate == Rate)
    return;
  Stop();
  const QAudioDevice Device = QMediaDevices::defaultAudioOutput();
  QAudioFormat Format;
  Format.setSampleRate(NewRate);
  Format.setChannelCount(2);
  Format.setSampleFormat(QAudioFormat::Int16);
  if (NewRate <= 0 || Device.isNull() || !Device.isFormatSupported(Format))
    return;
  Sink = std::make_unique<QAudioSink>(Device, Format);
  Sink->setBufferSize(NewRate * BytesPerFrame * BufferMilliseconds / 1000);
  Output = Sink->start();
  Rate = Output ? NewRate : 0;
}

void TPlayAudio::Play(const QByteArray& Samples)
{
  if (!Output)
    return;
  const qint64 Room = Sink->bytesFree() / BytesPerFrame * BytesPerFrame;
  Output->write(Samples.constData(), std::min<qint64>(Room, Samples.size()));
}

void TPlayAudio::Stop()
{
  if (Sink)
    Sink->stop();
  Sink.reset();
  Output = nullptr;
  Rate = 0;
}
