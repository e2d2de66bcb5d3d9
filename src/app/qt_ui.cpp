/*
 * Puts Qt widgets behind the Ui and ProgressView interfaces. TProgresWinView forwards each call to
 * a TProgresWin held through a QPointer, so once the owner has destroyed the window, every call
 * does nothing. QtUi builds modal boxes over owner_ and tracks the busy cursor so each override it
 * sets is restored exactly once. Exec skips the event loop when RequestQuit was called during
 * start-up.
 */
#include "app/qt_ui.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include "app/progres_win.h"

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

// --- progress window ---

TProgresWinView::TProgresWinView(QWidget* owner) : window_(new TProgresWin(owner)) {}
// When the owner has already destroyed the window, data() is nullptr and the delete does nothing.
TProgresWinView::~TProgresWinView() { delete window_.data(); }

void TProgresWinView::SetCaption(const std::string& text) {
  if (window_) window_->setWindowTitle(Q(text));
}
void TProgresWinView::SetDescription(const std::string& text) {
  if (window_) window_->SetDescription(Q(text));
}
void TProgresWinView::SetLabel(const std::string& text) {
  if (window_) window_->Label1->setText(Q(text));
}
void TProgresWinView::SetPosition(int percent) {
  if (window_) window_->SetPosition(percent);
}
void TProgresWinView::Show() {
  if (window_) window_->ShowProgress();
}
void TProgresWinView::Close() {
  if (window_) window_->close();
}

// --- services ---

QtUi::~QtUi() {
  // An hourglass still set when the services go is restored, so the application's override cursor
  // stack stays balanced.
  if (busy_) QApplication::restoreOverrideCursor();
}

int QtUi::ShowBox(int icon, const std::string& text, int buttons) {
  // A long list (the cards a transfer left, one line each) would make the
  // box taller than the screen: the box shows its first lines, and the
  // whole text lies behind its details button.
  constexpr int kShownLines = 20;
  QStringList lines = Q(text).split('\n');
  QString shown = Q(text);
  // The limit is one line above kShownLines, so cutting always hides at least two lines. Example:
  // 21 lines show whole, while 25 lines show 20 plus a line saying 5 more.
  if (lines.size() > kShownLines + 1) {
    const qsizetype more = lines.size() - kShownLines;
    shown = QStringList(lines.mid(0, kShownLines)).join('\n') +
            QStringLiteral("\n… a dalších %1 řádků (celý text v podrobnostech)").arg(more);
  }
  QMessageBox box(static_cast<QMessageBox::Icon>(icon), QString::fromUtf8(kApplicationTitle), shown,
                  QMessageBox::StandardButtons(buttons), owner_);
  // The shown text differs in length from the whole only when it was cut, so the details button
  // appears only then.
  if (shown.size() != Q(text).size()) box.setDetailedText(Q(text));
  return box.exec();
}

void QtUi::Message(const std::string& text) { ShowBox(QMessageBox::Information, text, QMessageBox::Ok); }

void QtUi::Error(const std::string& text) { ShowBox(QMessageBox::Critical, text, QMessageBox::Ok); }

bool QtUi::Confirm(const std::string& text) {
  return ShowBox(QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool QtUi::ConfirmAt(const std::string& text, int dx, int dy) {
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(kApplicationTitle), Q(text),
                  QMessageBox::Ok | QMessageBox::Cancel, owner_);
  if (owner_) box.move(owner_->frameGeometry().topLeft() + QPoint(dx, dy));
  return box.exec() == QMessageBox::Ok;
}

std::unique_ptr<ProgressView> QtUi::CreateProgressWindow() { return std::make_unique<TProgresWinView>(owner_); }

void QtUi::ProcessEvents() { QCoreApplication::processEvents(); }

void QtUi::SetBusyCursor(bool busy) {
  // Repeated calls with the same value do nothing, so each setOverrideCursor has exactly one
  // matching restore.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

std::optional<LoginInput> QtUi::ShowLoginDialog() {
  if (!LoginDialog) return std::nullopt;
  return LoginDialog();
}

int QtUi::Exec() {
  if (quitRequested_) return 0;
  return QApplication::exec();
}
