// Sound output of the Qt platform: one QSoundEffect per sound, made once and
// kept for the whole run, one sound playing at a time.
#pragma once

#include <QString>
#include <map>
#include <memory>

#include "platform/platform.h"

class QSoundEffect;
class QTemporaryDir;

namespace tomiro::qtp {

class QtAudio final : public platform::Audio {
 public:
  QtAudio();
  ~QtAudio() override;
  QtAudio(const QtAudio&) = delete;
  QtAudio& operator=(const QtAudio&) = delete;

  bool prepare(int slot, const platform::Bytes& wave) override;
  void play(int slot, bool loop) override;
  void stop() override;
  void release() override;
  void setEnabled(bool on) override;

  // Makes the effects of the program's own sounds (resources 101 to 106)
  // before the game asks for them, unless the sound is off: an effect opens
  // the sound device as it is made.
  void preload();

  // True when the bytes are a RIFF WAVE image with a format and a data chunk.
  static bool isWave(const platform::Bytes& wave);

 private:
  struct Slot {
    QSoundEffect* effect = nullptr;  // made once, when first wanted while on
    QString source;
    platform::Bytes wave;
    bool ready = false;
  };
  Slot* slotFor(int slot, const platform::Bytes& wave);
  QSoundEffect* effectOf(Slot& s);

  std::map<int, Slot> slots_;
  bool enabled_ = true;
  QSoundEffect* current_ = nullptr;
  std::unique_ptr<QTemporaryDir> spill_;  // sounds that are not resources
};

}  // namespace tomiro::qtp
