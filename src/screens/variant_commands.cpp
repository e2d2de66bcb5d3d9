/*
 * Opens the variant table limited to the current card's variants and shows the variant list. On
 * return, the LetGo guard undoes the range, the index file and the open table.
 */
#include "screens/variant_commands.h"

#include <QWidget>

#include "data/catalogue.h"
#include "data/data_module.h"
#include "data/text_functions.h"
#include "screens/variant_list.h"

void ShowCardVariants(TData& data, QWidget* over) {
  TDbfTable& skl = data.Skl0000;
  if (!skl.Active()) skl.Open();
  const std::string card = TrimBlanks(data.Sor0000.FieldByName("SOR_KAV").AsString());
  const std::string indexFile = data.DataFile("Skl" + data.StoreCode + ".cdx");
  // LetGo is declared before OpenIndexFile, so a failing open, tag or range step still closes the
  // table. It holds indexFile by reference, which works because indexFile was declared first and
  // is destroyed after the guard.
  struct LetGo {
    TDbfTable& skl;
    const std::string& file;
    ~LetGo() {
      try {
        if (skl.Active()) {
          // A row left in insert or edit state is cancelled before the range is cleared and the
          // index file is closed.
          if (skl.State() != TDataSetState::Browse) skl.Cancel();
          skl.SetKeyRange("", "");
          skl.CloseIndexFile(file);
        }
        skl.Close();
      } catch (const std::exception&) {
      }
    }
  } letGo{skl, indexFile};
  skl.OpenIndexFile(indexFile);
  skl.SelectTag("KAV");
  const TKeyRange range = CardVariantRange(card);
  skl.SetKeyRange(range.low, range.high);
  skl.First();

  TPrehledVariant list(data, over);
  list.setWindowTitle(QString::fromStdString("Přehled variant karty " + card));
  if (over) {
    QRect frame = list.frameGeometry();
    frame.moveCenter(over->window()->frameGeometry().center());
    list.move(frame.topLeft());
  }
  list.exec();
}
