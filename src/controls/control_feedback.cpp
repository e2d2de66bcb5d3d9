/*
 * Routes the controls' message boxes and beeps through replaceable hooks, falling back to
 * QMessageBox and QApplication::beep when no hook is set. One process-wide Hooks record holds both
 * hooks and the caption title.
 */
#include "controls/control_feedback.h"

#include <QApplication>
#include <QMessageBox>

namespace {

struct Hooks {
  TMessageHook message;
  TBeepHook beep;
  QString title;
};

Hooks& TheHooks() {
  // The record is created on first use; it is shared by every control and every thread.
  static Hooks hooks;
  return hooks;
}

}  // namespace

void SetMessageHook(TMessageHook hook) { TheHooks().message = std::move(hook); }
void SetBeepHook(TBeepHook hook) { TheHooks().beep = std::move(hook); }

QString ApplicationTitle() {
  const QString& title = TheHooks().title;
  return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

void SetApplicationTitle(const QString& title) { TheHooks().title = title; }

void ShowControlMessage(QWidget* parent, TMessageKind kind, const QString& text) {
  if (TheHooks().message) {
    TheHooks().message(parent, kind, ApplicationTitle(), text);
    return;
  }
  // Error gets the critical icon and Plain gets none; exec() blocks until the user closes the box.
  QMessageBox box(kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, ApplicationTitle(), text,
                  QMessageBox::Ok, parent);
  box.exec();
}

void ControlBeep() {
  if (TheHooks().beep) {
    TheHooks().beep();
    return;
  }
  QApplication::beep();
}
