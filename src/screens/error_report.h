#pragma once
// The handlers of the screens that reach the tables run from Qt's event
// handling, which cannot carry an exception on. An error of the table layer
// ends the handler and is shown with its own text in the error box of the
// Ui ("Tamorix"); the window stays as it is, with what the user typed.

#include <exception>

#include "data/ui.h"

// Runs `handler`; false when an error ended it (and was shown).
template <class Handler>
bool ReportErrors(Ui& ui, Handler&& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    ui.Error(e.what());
    return false;
  }
}
