/*
 * Builds the report setup dialog, where four grouped radio buttons choose the destination and a
 * file row is used for the two file formats. Every change of destination or of the file text runs
 * UpdateFileControls. It enables the file row only for HTML or PDF, and it blocks OK while a file
 * is chosen without a name. SetChoice puts a former choice back into the controls, and Choice
 * reads them back into a TReportChoice. Both go through the free helpers, which give the file
 * filter and add the extension.
 */
#include "reports/report_setup_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Only Html gets the HTML filter; any other destination, Preview and Printer included, gets the
// PDF one.
QString ReportFileFilter(TReportDestination format) {
  return format == TReportDestination::Html ? QStringLiteral("Stánky WWW (HTML) (*.html *.htm)")
                                            : QStringLiteral("Adobe Acrobat (PDF) (*.pdf)");
}

std::string ReportFileName(const std::string& name, TReportDestination format) {
  QString file = QString::fromStdString(name);
  // The extension is added only when QFileInfo sees no suffix: with Html, "Sestava" becomes
  // "Sestava.html", while "Sestava.txt" stays as it is. Any format other than Html gets ".pdf".
  if (QFileInfo(file).suffix().isEmpty()) file += format == TReportDestination::Html ? ".html" : ".pdf";
  return file.toStdString();
}

TReportSetupDialog::TReportSetupDialog(const QString& title, const QString& defaultFileName, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  auto* column = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("Výstup sestavy"), this);
  auto* grid = new QGridLayout(box);
  PreviewButton = new QRadioButton(QStringLiteral("Náhled na obrazovce"), box);
  PrinterButton = new QRadioButton(QStringLiteral("Tiskárna"), box);
  HtmlButton = new QRadioButton(QStringLiteral("Stánky WWW (HTML)"), box);
  PdfButton = new QRadioButton(QStringLiteral("Adobe Acrobat (PDF)"), box);
  auto* group = new QButtonGroup(this);
  for (QRadioButton* b : {PreviewButton, PrinterButton, HtmlButton, PdfButton}) group->addButton(b);
  // This is checked before the signals are connected, so the closing UpdateFileControls call is
  // what sets the starting state of the file row and OK.
  PreviewButton->setChecked(true);
  QString printer = QPrinterInfo::defaultPrinterName();
  PrinterName = new QLabel(printer.isEmpty() ? QStringLiteral("(výchozí tiskárna systému)") : printer, box);
  grid->addWidget(PreviewButton, 0, 0, 1, 2);
  grid->addWidget(PrinterButton, 1, 0);
  grid->addWidget(PrinterName, 1, 1);
  grid->addWidget(HtmlButton, 2, 0, 1, 2);
  grid->addWidget(PdfButton, 3, 0, 1, 2);
  column->addWidget(box);

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel(QStringLiteral("Soubor:"), this));
  FileEdit = new QLineEdit(defaultFileName, this);
  FileEdit->setMinimumWidth(260);
  fileRow->addWidget(FileEdit, 1);
  BrowseButton = new QPushButton(QStringLiteral("…"), this);
  // Not auto-default, so Enter typed in the file edit goes to OK, the default button, rather than
  // opening the file dialog.
  BrowseButton->setAutoDefault(false);
  fileRow->addWidget(BrowseButton);
  column->addLayout(fileRow);

  auto* buttons = new QDialogButtonBox(this);
  OkButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  CancelButton = buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
  OkButton->setDefault(true);
  column->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // buttonToggled comes for the button that is unchecked as well as the one that is checked, so
  // the state is worked out again after each switch.
  connect(group, &QButtonGroup::buttonToggled, this, [this] { UpdateFileControls(); });
  connect(FileEdit, &QLineEdit::textChanged, this, [this] { UpdateFileControls(); });
  connect(BrowseButton, &QPushButton::clicked, this, &TReportSetupDialog::Browse);
  UpdateFileControls();
}

void TReportSetupDialog::UpdateFileControls() {
  bool file = HtmlButton->isChecked() || PdfButton->isChecked();
  FileEdit->setEnabled(file);
  BrowseButton->setEnabled(file);
  // A file needs a name.
  OkButton->setEnabled(!file || !FileEdit->text().trimmed().isEmpty());
}

// The question before a file is replaced is asked by the report system,
// once, whether the name was typed or chosen here.
void TReportSetupDialog::Browse() {
  // Browse is enabled only with HTML or PDF checked, so anything that is not HTML here is PDF.
  TReportDestination format = HtmlButton->isChecked() ? TReportDestination::Html : TReportDestination::Pdf;
  QString name = QFileDialog::getSaveFileName(
      this, windowTitle(), QString::fromStdString(ReportFileName(FileEdit->text().toStdString(), format)),
      ReportFileFilter(format), nullptr, QFileDialog::DontConfirmOverwrite);
  // Cancel in the file dialog gives an empty name and leaves the edit as it was.
  if (!name.isEmpty()) FileEdit->setText(name);
}

void TReportSetupDialog::SetChoice(const TReportChoice& choice) {
  switch (choice.destination) {
    case TReportDestination::Preview: PreviewButton->setChecked(true); break;
    case TReportDestination::Printer: PrinterButton->setChecked(true); break;
    case TReportDestination::Html: HtmlButton->setChecked(true); break;
    case TReportDestination::Pdf: PdfButton->setChecked(true); break;
  }
  // An empty former name keeps the text already in the edit, such as the default name from the
  // constructor.
  if (!choice.fileName.empty()) FileEdit->setText(QString::fromStdString(choice.fileName));
}

TReportChoice TReportSetupDialog::Choice() const {
  TReportChoice c;
  // Preview is TReportChoice's default, so it needs no branch; fileName stays empty for Preview
  // and Printer.
  if (PrinterButton->isChecked()) c.destination = TReportDestination::Printer;
  else if (HtmlButton->isChecked()) c.destination = TReportDestination::Html;
  else if (PdfButton->isChecked()) c.destination = TReportDestination::Pdf;
  if (c.destination == TReportDestination::Html || c.destination == TReportDestination::Pdf)
    c.fileName = ReportFileName(FileEdit->text().trimmed().toStdString(), c.destination);
  return c;
}
