#pragma once

#include <QByteArray>

#include <memory>

class QAudioSink;
class QIODevice;

// The game's sound on the default audio output, 16-bit stereo at the core's sample rate.
// Where there is no output (or it takes no such sound), nothing plays, and nothing is said:
// the game goes on silently.
class TPlayAudio {
public:
  TPlayAudio();
  ~TPlayAudio();
  TPlayAudio(const TPlayAudio&) = delete;
  TPlayAudio& operator=(const TPlayAudio&) = delete;

  // Opens the output for SampleRate samples a second, unless it is open at that rate.
  void Start(double SampleRate);
  // Plays interleaved left and right samples; what the output has no room for is dropped,
  // so that the sound never lags behind the picture.
  void Play(const QByteArray& Samples);
  void Stop();

private:
  std::unique_ptr<QAudioSink> Sink;
  QIODevice* Output = nullptr;
  int Rate = 0;
};
