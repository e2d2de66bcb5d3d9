#pragma once
// TReportStatusWindow: "Stav přípravy tisku", the small window that shows,
// while the pages are produced, which page is being printed or generated
// ("Tisknu stranu %p", "Generuji stranu %p"), with the button "Přerušit"
// that stops the run. Not modal: the report keeps running and lets events
// run to repaint it and to take the press of the button.

#include <QDialog>

class QLabel;
class QPushButton;

class TReportStatusWindow : public QDialog {
  Q_OBJECT

 public:
  TReportStatusWindow(const QString& title, QWidget* parent = nullptr);
  // Sets the status text with the page number for %p, shows the window and
  // lets pending events run.
  void ShowPage(const QString& pattern, int page);
  // Whether "Přerušit" (or Esc) was pressed since the last Restart.
  bool StopRequested() const { return stop_; }
  // A new output begins: a former stop is forgotten.
  void Restart() { stop_ = false; }
  // Esc stops, as "Přerušit" does.
  void reject() override;

  QLabel* StatusLabel;
  QPushButton* StopButton;

 private:
  bool stop_ = false;
};
