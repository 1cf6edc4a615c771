// Key numbers, character positions and fonts for the Qt platform.
#include <QKeyEvent>
#include <algorithm>

#include "platform/qt/qt_internal.h"

namespace tomiro::qtp {

int virtualKey(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return keypad ? 96 + (key - Qt::Key_0) : key;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;  // same numbers as the letters
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return platform::kKeyEnter;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return platform::kKeyEscape;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Asterisk: return keypad ? 106 : 0;
    case Qt::Key_Plus: return keypad ? 107 : 0;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_Comma: return 188;
    default: return 0;
  }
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
