/*
 * Reads the Caps Lock and Num Lock indicator states from the X server through XKB named
 * indicators; without X11 support or without a display, the locks come back as
 * default-constructed.
 */
#include "app/keyboard_locks.h"

#include <QGuiApplication>

#ifdef TAMORIX_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>
#endif

KeyboardLocks ReadKeyboardLocks() {
  KeyboardLocks locks;
#ifdef TAMORIX_HAVE_X11
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return locks;
  auto lit = [display](const char* name, bool& on) {
    Bool state = False;
    Atom atom = XInternAtom(display, name, True);
    if (atom == None || !XkbGetNamedIndicator(display, atom, nullptr, &state, nullptr, nullptr)) return false;
    on = state == True;
    return true;
  };
  // known is true only when both indicators exist and answer; with && the Num Lock query is
  // skipped once Caps Lock fails.
  locks.known = lit("Caps Lock", locks.capsLock) && lit("Num Lock", locks.numLock);
#endif
  return locks;
}
