// Key numbers, character positions and fonts for the Qt platform.
#include <QKeyEvent>
#include <algorithm>

#include "platform/qt/qt_internal.h"

namespace tomiro::qtp {

namespace {

// The keys the game reads besides letters and digits, with their classic
// virtual-key numbers. A key the game starts to read gets its line here.
struct KeyNumber {
  Qt::Key key;
  int number;
};
constexpr KeyNumber kKeyNumbers[] = {
    {Qt::Key_Return, platform::kKeyEnter},
    {Qt::Key_Enter, platform::kKeyEnter},  // on the keypad
    {Qt::Key_Escape, platform::kKeyEscape},
    {Qt::Key_Space, platform::kKeySpace},
    {Qt::Key_Tab, platform::kKeyTab},
    {Qt::Key_Backtab, platform::kKeyBackTab},
    {Qt::Key_Backspace, platform::kKeyBackspace},
    {Qt::Key_Delete, platform::kKeyDelete},
    {Qt::Key_Home, platform::kKeyHome},
    {Qt::Key_End, platform::kKeyEnd},
    {Qt::Key_Left, platform::kKeyLeft},
    {Qt::Key_Up, platform::kKeyUp},
    {Qt::Key_Right, platform::kKeyRight},
    {Qt::Key_Down, platform::kKeyDown},
    {Qt::Key_PageUp, platform::kKeyPageUp},
    {Qt::Key_PageDown, platform::kKeyPageDown},
    {Qt::Key_F1, platform::kKeyF1},
    {Qt::Key_F11, platform::kKeyF11},
};

}  // namespace

int virtualKey(const QKeyEvent& event) {
  const int key = event.key();
  // Qt numbers letters and digits as their characters, as the classic keys do.
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  for (const KeyNumber& k : kKeyNumbers)
    if (key == k.key) return k.number;
  return 0;
}

int toCodePointIndex(const QString& s, int utf16Index) {
  utf16Index = std::clamp(utf16Index, 0, static_cast<int>(s.size()));
  int points = 0;
  for (int i = 0; i < utf16Index; ++i) {
    if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ++i;
    ++points;
  }
  return points;
}

int toUtf16Index(const QString& s, int codePointIndex) {
  int i = 0;
  for (int points = 0; points < codePointIndex && i < s.size(); ++points) {
    if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ++i;
    ++i;
  }
  return i;
}

QFont resolveFont(const platform::Font& font, const QFont& windowDefault) {
  QFont f = windowDefault;
  if (!font.family.empty()) f.setFamily(qs(font.family));
  f.setPointSize(std::max(1, font.pointSize));
  f.setBold(font.bold);
  return f;
}

}  // namespace tomiro::qtp
