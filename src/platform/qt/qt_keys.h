// The keyboard on the Qt platform: key events turned into the game's key
// presses, repeats and releases, with nothing done by Qt itself but the
// editing in a text box, and the focus marks shown while keys are in use.
#pragma once

#include <QPointer>
#include <map>

#include "platform/qt/qt_internal.h"

class QKeyEvent;
class QWidget;

namespace tomiro::qtp {

class QtWindow;

class KeyRouter {
 public:
  explicit KeyRouter(Host& host) : host_(host) {}

  // A key event at its first stop, `receiver` in `window`; true when Qt must
  // not handle it any further.
  bool keyEvent(QtWindow& window, QWidget* receiver, QKeyEvent& event);
  // Asks the X server to repeat a held key as presses alone, never as a
  // release and a press: Qt tells those pairs from a real release only by
  // the events already read, and a busy game reads them late.
  static void detectAutoRepeat();
  // A mouse press in a window of the game: the focus marks go.
  void mousePressed() { showMarks(false); }
  bool marksShown() const { return marks_; }

 private:
  bool pressed(QtWindow& window, QWidget* receiver, int key);
  void showMarks(bool on);

  Host& host_;
  // The window each held key's press went to.
  std::map<int, QPointer<QtWindow>> held_;
  bool marks_ = false;
};

}  // namespace tomiro::qtp
