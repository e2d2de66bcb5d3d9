#pragma once
// TSorEdit: the dialog through which a card of the master catalogue is
// created (new-card mode) or changed (edit mode). It only collects values:
// it checks the card number, looks up the five codes in their code lists
// and turns its three pages; the command that opened it writes the card.
//
// Tab order: "Storno", "Zapiš", then the fields of the pages in order, so
// Tab from the last field of "Ceny" goes to "Storno". Leaving "Počet kusů v
// základním balení" turns to "Ostatní údaje", leaving "Pozn." to "Ceny". A
// code field left with Tab or Enter whose code is empty or not in its table
// opens its list; its button opens the list on the code's row. A table that
// cannot be read in a lookup, the number check or "Varianty NC " is shown
// with the error's own text; the editor stays open as it was.
//
// "Zapiš" asks the command first (OnZapis): the command checks and writes
// the card while the editor is still open, and the editor closes only when
// it is done, so a refused value costs the user one field, not the card.

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TData;
struct TCardField;
class TEditOrvet;
class TKeyPreview;
enum class TCodeTable;

class TSorEdit : public QDialog {
  Q_OBJECT

 public:
  enum class Mode { NewCard, Edit };

  TSorEdit(TData& data, QWidget* parent);
  ~TSorEdit() override;

  // Set by the caller before the dialog is shown. Edit mode disables the
  // number and the VAT rate, hides the purchase price and shows
  // "Varianty NC " instead.
  Mode mode() const { return mode_; }
  void SetMode(Mode mode);

  // Handlers.
  void FormActivate();
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
  void EditOrvet1Exit();                    // the card number check
  void EditOrvet4Exit();                    // to "Ostatní údaje"
  void EditOrvet12Exit();                   // to "Ceny"
  void CodeClickButton(TEditOrvet* field);  // EditOrvet2ClickButton and its siblings
  void CodeTabExit(TEditOrvet* field);      // EditOrvet2TabExit and its siblings
  void Button1Click();                      // "Varianty NC "
  void ZapisClick();                        // "Zapiš": closes with OK when OnZapis agrees

  // Run by "Zapiš"; the editor closes with OK only when it returns true (a
  // refusal has shown its message and put the focus on the field). An error
  // it raises is shown with its own text and the editor stays open.
  std::function<bool()> OnZapis;

  // The card number check: exactly 6 characters, digits only, and no card
  // of that number in Sor0000 (tag KAV). A failed check shows its message
  // and puts the focus back on the number; false then.
  bool CheckNumber();
  // Shows the page of field EditOrvet<n> and puts the focus on it.
  void FocusField(int n);
  // The label of field EditOrvet<n>, without the blanks around it.
  QString Label(int n) const;
  // The edit of the field EditOrvet<n> (1 to 24), the check box
  // CheckBox<n> (1 to 3). Which field each shows: card_fields.h.
  TEditOrvet* Edit(int n) const { return edits_.at(n); }
  QCheckBox* CheckBox(int n) const { return checks_.at(n); }

  QTabWidget* PageControl1;
  QPushButton* StornoButton;
  QPushButton* ZapisButton;
  QPushButton* Button1;  // "Varianty NC "
  QCheckBox *SkladovaPolozka, *Vyrazeno, *Komisni;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The steps of building the window, in their order.
  QWidget* CreateButtonPanel();
  std::array<QWidget*, 3> CreatePages();  // "Základní údaje", "Ostatní údaje", "Ceny"
  void CreateFields(const std::array<QWidget*, 3>& pages);
  void SetTabOrder();
  void ConnectFieldHandlers();
  void SetSizes(QWidget* firstPage);

  void AddVariantsButton(QWidget* page);
  void AddField(QWidget* page, const TCardField& field);
  void AddCheck(QWidget* page, const TCardField& field);
  TCodeTable CodeTableOf(TEditOrvet* field) const;
  bool IsUnit(TEditOrvet* field) const;

  TData& data_;
  Mode mode_ = Mode::NewCard;
  std::array<TEditOrvet*, 25> edits_{};
  std::array<QLabel*, 25> captions_{};
  std::array<QCheckBox*, 4> checks_{};
  TKeyPreview* preview_;
};
