// Sound output of the Qt platform. QSoundEffect in Qt 6.4 pumps events in its
// output's destructor and when its source changes, which would re-enter the
// game at odd moments: every effect is made once and never re-sourced, and
// they go away only with the platform, after the game.
#include "platform/qt/qt_audio.h"

#include <QFile>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QUrl>
#include <cstring>

namespace tomiro::qtp {

namespace {

std::uint32_t le32(const platform::Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

bool tagAt(const platform::Bytes& b, std::size_t at, const char* tag) {
  return at + 4 <= b.size() && std::memcmp(b.data() + at, tag, 4) == 0;
}

platform::Bytes fileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return platform::Bytes(data.begin(), data.end());
}

}  // namespace

QtAudio::QtAudio() = default;

QtAudio::~QtAudio() {
  for (auto& [slot, s] : slots_) {
    if (s.effect == nullptr) continue;
    s.effect->stop();
    delete s.effect;
  }
}

bool QtAudio::isWave(const platform::Bytes& wave) {
  if (wave.size() < 12 || !tagAt(wave, 0, "RIFF") || !tagAt(wave, 8, "WAVE")) return false;
  bool format = false, data = false;
  std::size_t at = 12;
  while (at + 8 <= wave.size()) {
    const std::uint32_t size = le32(wave, at + 4);
    if (tagAt(wave, at, "fmt ")) format = size >= 16 && at + 8 + size <= wave.size();
    if (tagAt(wave, at, "data")) data = at + 8 + size <= wave.size();
    at += 8 + static_cast<std::size_t>(size) + (size & 1);
  }
  return format && data;
}

QtAudio::Slot* QtAudio::slotFor(int slot, const platform::Bytes& wave) {
  auto it = slots_.find(slot);
  if (it != slots_.end()) {
    // An effect keeps its first sound for good.
    return it->second.wave == wave ? &it->second : nullptr;
  }
  // The sounds are the program's resources, played from there; anything
  // else is written to a private temporary file once.
  const QString resource = QStringLiteral(":/sounds/%1.wav").arg(slot);
  QUrl source;
  if (fileBytes(resource) == wave) {
    source = QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(slot));
  } else {
    if (!spill_) spill_ = std::make_unique<QTemporaryDir>();
    if (!spill_->isValid()) return nullptr;
    const QString path = spill_->filePath(QStringLiteral("%1.wav").arg(slot));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(wave.data()), static_cast<qint64>(wave.size())) !=
            static_cast<qint64>(wave.size()))
      return nullptr;
    file.close();
    source = QUrl::fromLocalFile(path);
  }
  Slot& s = slots_[slot];
  s.wave = wave;
  s.source = source.toString();
  if (enabled_) effectOf(s);
  return &s;
}

QSoundEffect* QtAudio::effectOf(Slot& s) {
  if (s.effect == nullptr) {
    s.effect = new QSoundEffect;
    s.effect->setSource(QUrl(s.source));
  }
  return s.effect;
}

void QtAudio::preload() {
  if (!enabled_) return;
  for (int slot = 101; slot <= 106; ++slot) {
    const platform::Bytes wave = fileBytes(QStringLiteral(":/sounds/%1.wav").arg(slot));
    if (slots_.count(slot) == 0 && isWave(wave)) slotFor(slot, wave);
  }
}

void QtAudio::setEnabled(bool on) {
  if (!on) stop();
  enabled_ = on;
  // Made now, so that the next sound is ready when it is wanted.
  if (on)
    for (auto& [slot, s] : slots_)
      if (s.ready) effectOf(s);
}

bool QtAudio::prepare(int slot, const platform::Bytes& wave) {
  if (!isWave(wave)) return false;
  Slot* s = slotFor(slot, wave);
  if (s == nullptr) return false;
  s->ready = true;
  return true;
}

void QtAudio::play(int slot, bool loop) {
  auto it = slots_.find(slot);
  if (!enabled_ || it == slots_.end() || !it->second.ready) return;
  QSoundEffect* next = effectOf(it->second);
  if (current_ != nullptr) current_->stop();
  next->setLoopCount(loop ? QSoundEffect::Infinite : 1);
  next->play();
  current_ = next;
}

void QtAudio::stop() {
  if (current_ != nullptr) current_->stop();
  current_ = nullptr;
}

void QtAudio::release() {
  stop();
  for (auto& [slot, s] : slots_) {
    if (s.effect != nullptr) s.effect->stop();
    s.ready = false;
  }
}

}  // namespace tomiro::qtp
