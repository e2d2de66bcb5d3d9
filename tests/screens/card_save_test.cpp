// "Zapiš" of the card editor on the demo data: values refused before the
// editor closes (the editor stays open with what was typed), the lock of an
// edited card a shop holds, a card another program changes meanwhile, and a
// missing variant index file.

#include <gtest/gtest.h>

#include <deque>

#include "card_editor_fixture.h"
#include "data/record_edit.h"
#include "xbase/lock_protocol.h"

namespace {

// A card a shop holds locked is not changed; the editor stays open with
// what was typed, and "Zapiš" once the shop let go writes it.
TEST_F(CardEditorTest, ACardLockedByAShopIsNotChangedUntilTheShopLetsGo) {
  const std::string card = FirstCard();
  const std::vector<std::string> before = CardRow(card);
  XbDbfFile f;
  f.Open(data_.DataFile("SOR0000.DBF"), XbDbfFile::Options{});
  const XbLockRegion region =
      RecordLockRegion(TXbLockProtocol::ClipLock, data_.Sor0000.RecNo(), true, f.HeaderLength(), f.RecordLength());
  f.Close();
  std::optional<LockHolder> shop;
  shop.emplace(data_.DataFile("SOR0000.DBF"), region.offset, region.length, -1);
  ASSERT_TRUE(shop->Locked());
  std::vector<std::string> whileHeld;
  bool open = false;
  Command(Qt::Key_F4, [&](TSorEdit* e) {
    e->Edit(3)->setText("Změna");
    Click(e->ZapisButton);
    whileHeld = CardRow(card);
    open = e->isVisible();
    shop.reset();
    Click(e->ZapisButton);
  });
  EXPECT_EQ(ui_.Texts(), std::vector<std::string>{"Nelze zamknout zaznam v tabulce " + data_.Sor0000.TableName()});
  EXPECT_EQ(whileHeld, before);
  EXPECT_TRUE(open);
  EXPECT_EQ(CardRow(card).at(1), "Změna");
}

// Bad values in the editor's fields, typed as a user types them: "Zapiš"
// refuses the first of them in the Tab order with a message, puts the focus
// on it (on its page), keeps the editor open and writes nothing.
TEST_F(CardEditorTest, BadValuesAreRefusedBeforeTheEditorCloses) {
  const std::vector<std::string> files = {"SOR0000.DBF", "SOR0000.CDX", "SKL0000.DBF", "SKL0000.CDX"};
  const std::string noName = "Název položky není vyplněn !";
  struct Case {
    const char* what;
    Qt::Key command;                             // F2 new card, F4 edit
    std::vector<std::pair<int, QString>> typed;  // field, text typed into it
    std::string message;
    const char* focus;  // the field refused
    int page;
  };
  // clang-format off
  const Case cases[] = {
      {"new card without a name", Qt::Key_F2, {{1, "777771"}, {13, "1"}}, noName, "EditOrvet3", 0},
      {"new card with a name of blanks", Qt::Key_F2, {{1, "777771"}, {3, "   "}, {13, "1"}}, noName, "EditOrvet3", 0},
      {"name deleted from an existing card", Qt::Key_F4, {{3, ""}}, noName, "EditOrvet3", 0},
      {"volume of two signs", Qt::Key_F2, {{1, "777772"}, {3, "Karta"}, {13, "1"}, {7, "1-2"}},
       "Objem v m3: '1-2' není platné číslo !", "EditOrvet7", 0},
      {"maximum discount of letters", Qt::Key_F2, {{1, "777773"}, {3, "Karta"}, {13, "1"}, {21, "hodně"}},
       "Max.sleva v % od ceník. ceny: 'hodně' není platné číslo !", "EditOrvet21", 2},
      {"price A of an existing card with two decimal commas", Qt::Key_F4, {{14, "1,2,3"}},
       "Prodejní cena A: '1,2,3' není platné číslo !", "EditOrvet14", 2},
      {"price A of a new card with two decimal commas", Qt::Key_F2, {{1, "777775"}, {3, "Karta"}, {14, "1,2,3"}},
       "Prodejní cena A: '1,2,3' není platné číslo !", "EditOrvet14", 2},
      {"purchase price with two decimal commas", Qt::Key_F2, {{1, "777775"}, {3, "Karta"}, {13, "1,2,3"}},
       "Nákupní cena: '1,2,3' není platné číslo !", "EditOrvet13", 2},
      {"minimum stock of two signs", Qt::Key_F2, {{1, "777775"}, {3, "Karta"}, {13, "1"}, {20, "1-2"}},
       "Minimální zásoba na skladě: '1-2' není platné celé číslo !", "EditOrvet20", 0},
      {"VAT rate wider than its column", Qt::Key_F2, {{1, "777774"}, {3, "Karta"}, {13, "1"}, {5, "123456"}},
       "Sazba DPH: '123456' je příliš velké číslo !", "EditOrvet5", 0},
      {"weight of an existing card wider than its column", Qt::Key_F4, {{8, "12345678901"}},
       "Hmotnost v kg: '12345678901' je příliš velké číslo !", "EditOrvet8", 0},
      {"two bad fields: the first in the Tab order", Qt::Key_F2,
       {{1, "777776"}, {3, "Karta"}, {13, "1"}, {14, "1,2,3"}, {24, "x"}},
       "Přepoč. koef. dod na obch.bal.: 'x' není platné číslo !", "EditOrvet24", 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.Clear();
    controlMessages.clear();
    data_.Sor0000.First();
    const std::vector<std::string> before = Bytes(files);
    bool open = false;
    QString focus;
    int page = -1;
    Command(c.command, [&](TSorEdit* e) {
      for (const auto& [n, text] : c.typed) {
        e->PageControl1->setCurrentWidget(e->Edit(n)->parentWidget());
        e->Edit(n)->setFocus();
        e->Edit(n)->selectAll();
        Press(Qt::Key_Backspace);
        Type(text);
      }
      e->PageControl1->setCurrentIndex(2);
      e->Edit(18)->setFocus();
      Click(e->ZapisButton);
      open = e->isVisible();
      focus = Focused();
      page = e->PageControl1->currentIndex();
      Press(Qt::Key_Escape);
    });
    EXPECT_EQ(ui_.messages, (std::vector<RecordedMessage>{{RecordedMessage::Error, c.message}}));
    EXPECT_EQ(ControlTexts(), std::vector<std::string>{});
    EXPECT_TRUE(open);
    EXPECT_EQ(focus, c.focus);
    EXPECT_EQ(page, c.page);
    EXPECT_TRUE(Bytes(files) == before);
    EXPECT_EQ(data_.Sor0000.State(), TDataSetState::Browse);
    EXPECT_FALSE(data_.Skl0000.Active());
  }
}

// A mistake costs one field: the refused field put right, "Zapiš" writes
// the card with everything else that was typed.
TEST_F(CardEditorTest, ARefusedFieldPutRightWritesTheWholeCard) {
  Command(Qt::Key_F2, [](TSorEdit* e) {
    SetFields(e, ValidNewCard());
    e->Edit(7)->setText("1,2,3");
    Click(e->ZapisButton);
    EXPECT_EQ(Focused(), "EditOrvet7");
    Press(Qt::Key_Backspace);
    Type("2,5");
    Click(e->ZapisButton);
  });
  EXPECT_EQ(ui_.Texts(), std::vector<std::string>{"Objem v m3: '1,2,3' není platné číslo !"});
  EXPECT_EQ(CardRow("777777").at(1), "Nová karta");
  EXPECT_EQ(Rows("SOR0000.DBF", {"SOR_KAV", "SOR_OBJ"}).back(), (std::vector<std::string>{"777777", "2.500"}));
  EXPECT_EQ(VariantsOf("777777").at(0).at(2), "12.50");
}

// A store code whose variant index file is not there: the card is not
// written without its first variant.
TEST_F(CardEditorTest, NoCardWithoutItsVariantIndex) {
  const std::vector<std::string> files = {"SOR0000.DBF", "SOR0000.CDX", "SKL0000.DBF", "SKL0000.CDX"};
  const std::vector<std::string> before = Bytes(files);
  data_.StoreCode = "9999";
  bool open = false;
  Command(Qt::Key_F2, [&](TSorEdit* e) {
    SetFields(e, ValidNewCard());
    Click(e->ZapisButton);
    open = e->isVisible();
    Press(Qt::Key_Escape);
  });
  EXPECT_TRUE(open);
  ASSERT_EQ(ui_.Texts().size(), 1u);
  EXPECT_EQ(ui_.Texts()[0].rfind("Karta nebyla zapsána: ", 0), 0u) << ui_.Texts()[0];
  EXPECT_TRUE(Bytes(files) == before);
  EXPECT_FALSE(data_.Skl0000.Active());
}

// Another program changes the card while the editor is open: a second
// process writes it through its own table object, under its record lock.
// "Zapiš" asks before overwriting a field the editor writes; Cancel writes
// nothing and keeps the editor open, OK writes the editor's values. A
// change of a field the editor does not write (a store's stock) is kept
// without a question.
TEST_F(CardEditorTest, ACardChangedByAnotherProgramIsNotOverwrittenUnasked) {
  const std::string question = "Karta byla mezitím změněna jiným programem. Přepsat?";
  struct Case {
    const char* what;
    const char* field;  // what the other program changes
    TValue value;
    std::deque<bool> answers;
    std::vector<std::string> messages;
    bool openAfterFirstZapis;
    std::string name, stock;  // SOR_NAC and SOR_S01 afterwards
  };
  // clang-format off
  const Case cases[] = {
      {"name changed, not overwritten", "SOR_NAC", TValue(std::string("Jiný program")), {false}, {question}, true,
       "Jiný program", "0"},
      {"name changed, overwritten", "SOR_NAC", TValue(std::string("Jiný program")), {true}, {question}, false,
       "Můj název", "0"},
      {"stock of a store changed", "SOR_S01", TValue(int64_t{42}), {}, {}, false, "Můj název", "42"},
  };
  // clang-format on
  const std::string path = ResolveFileName(data_.DataFile("SOR0000.DBF"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.Clear();
    ui_.confirmAnswers = c.answers;
    data_.Sor0000.First();
    const std::string card = Current();
    {
      // The card as it was before the run.
      TRecordEdit reset(data_.Sor0000);
      data_.Sor0000.FieldByName("SOR_NAC").SetAsString("Původní");
      data_.Sor0000.FieldByName("SOR_S01").SetAsInteger(0);
      reset.Post();
    }
    bool written = false, open = false;
    Command(Qt::Key_F4, [&](TSorEdit* e) {
      e->Edit(3)->setText("Můj název");
      written = ChildHolder::Succeeds(path, [&](int) {
        TDbfTable other;
        DeclareTableObject(other, "Sor0000");
        other.SetDatabaseName(data_.DataPath);
        other.SetTableName("SOR0000");
        other.Open();
        other.OpenIndexFile(data_.DataFile("Sor0000.cdx"));
        other.SelectTag("KAV");
        if (!other.SeekKey(card)) return false;
        other.Edit();
        other.FieldByName(c.field).SetValue(c.value);
        other.Post();
        other.Close();
        return true;
      });
      Click(e->ZapisButton);
      open = e->isVisible();
      if (open) Press(Qt::Key_Escape);
    });
    ASSERT_TRUE(written);
    EXPECT_EQ(ui_.Texts(), c.messages);
    EXPECT_EQ(open, c.openAfterFirstZapis);
    const std::vector<std::string> row = Rows("SOR0000.DBF", {"SOR_KAV", "SOR_NAC", "SOR_S01"}).front();
    EXPECT_EQ(row, (std::vector<std::string>{card, c.name, c.stock}));
  }
}

}  // namespace
