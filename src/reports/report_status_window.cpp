/*
 * Builds a non-modal progress window whose stop flag is set by its button or by Esc. The caller
 * calls ShowPage for each page and then polls StopRequested.
 */
#include "reports/report_status_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "reports/report_settings.h"

TReportStatusWindow::TReportStatusWindow(const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(title);
  setModal(false);
  auto* column = new QVBoxLayout(this);
  StatusLabel = new QLabel(this);
  StatusLabel->setMinimumWidth(240);
  StatusLabel->setAlignment(Qt::AlignCenter);
  column->addWidget(StatusLabel);
  StopButton = new QPushButton(QStringLiteral("Přerušit"), this);
  StopButton->setAutoDefault(false);
  column->addWidget(StopButton, 0, Qt::AlignHCenter);
  // The button only raises the flag; the run notices it at its next check.
  connect(StopButton, &QPushButton::clicked, this, [this] { stop_ = true; });
}

// QDialog::reject is not called, so Esc neither closes nor hides the window.
void TReportStatusWindow::reject() { stop_ = true; }

void TReportStatusWindow::ShowPage(const QString& pattern, int page) {
  StatusLabel->setText(QString::fromStdString(StatusText(pattern.toStdString(), page)));
  if (!isVisible()) show();
  // A press of the button is only handled here, so without this the flag would never be set while
  // pages are produced.
  QCoreApplication::processEvents();
}
