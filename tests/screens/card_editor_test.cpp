// The card editor through the main window's F2 and F4 on the demo data:
// what lands in the card and variant files, the proposed number and its
// check, the code lookups, the page turns, and tables a shop holds.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "card_editor_fixture.h"
#include "controls/edit_button.h"
#include "support/fake_platform.h"
#include "xbase/lock_protocol.h"

namespace {

TEST_F(CardEditorTest, NewCardIsWrittenWithItsFirstVariant) {
  const long cards = RecordCount("SOR0000.DBF");
  Command(Qt::Key_F2, [](TSorEdit* e) {
    EXPECT_EQ(e->windowTitle(), QString::fromUtf8("Editace položky sortimentu"));
    EXPECT_EQ(Focused(), "EditOrvet1");
    EXPECT_EQ(e->Edit(5)->text(), "19");
    EXPECT_EQ(e->Edit(6)->text(), "ks");
    EXPECT_EQ(e->Edit(21)->text(), "99");
    EXPECT_EQ(e->Edit(24)->text(), "1");
    EXPECT_EQ(e->Edit(9)->text(), "000");
    EXPECT_TRUE(e->SkladovaPolozka->isChecked());
    EXPECT_FALSE(e->SkladovaPolozka->isEnabled());
    SetFields(e, ValidNewCard());
    Click(e->ZapisButton);
  });
  EXPECT_EQ(RecordCount("SOR0000.DBF"), cards + 1);
  EXPECT_EQ(CardRow("777777"), (std::vector<std::string>{"777777", "Nová karta", "001", "19.0", "ks", "99.90", "T", "0",
                                                         "1.000", "99.00"}));
  EXPECT_EQ(VariantsOf("777777"),
            (std::vector<std::vector<std::string>>{{"777777", "01", "12.50", "CZK", "1.000", "Založeno 07.05.2004"}}));
  EXPECT_EQ(data_.Sor0000.FieldByName("SOR_KAV").AsString(), "777777");  // the grid stands on it
  EXPECT_EQ(data_.Sor0000.CurrentTagName(), "KAV");
  EXPECT_FALSE(data_.Skl0000.Active());
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(CardEditorTest, NewCardWhoseNumberHasVariant01GetsNoSecondOne) {
  // A variant 01 of card 888888 is there before its card.
  TDbfTable& skl = data_.Skl0000;
  skl.Open();
  skl.OpenIndexFile(data_.DataFile("Skl0000.cdx"));
  skl.SelectTag("KAV");
  skl.Append();
  skl.FieldByName("SKL_KAV").SetAsString("888888");
  skl.FieldByName("SKL_IND").SetAsString("01");
  skl.FieldByName("SKL_POZ").SetAsString("dřív");
  skl.Post();
  skl.CloseIndexFile(data_.DataFile("Skl0000.cdx"));
  skl.Close();

  Command(Qt::Key_F2, [](TSorEdit* e) {
    SetFields(e, {{1, "888888"}, {3, "Karta"}, {13, "1"}});
    Click(e->ZapisButton);
  });
  EXPECT_EQ(CardRow("888888").at(1), "Karta");
  ASSERT_EQ(VariantsOf("888888").size(), 1u);
  EXPECT_EQ(VariantsOf("888888")[0][5], "dřív");
}

// The number check when the number is left, and again by "Zapiš": the
// editor stays open on the number and nothing is written.
TEST_F(CardEditorTest, CardNumberCheck) {
  struct Case {
    std::string number;
    bool byStorno;
    std::vector<RecordedMessage> messages;
  };
  const std::string existing = FirstCard();
  for (const Case& c : {Case{"12345", false, {{RecordedMessage::Error, "Číslo není šestimístné !"}}},
                        Case{existing, false, {{RecordedMessage::Message, "Toto číslo již existuje !"}}},
                        Case{"12a45b", false, {{RecordedMessage::Error, "Číslo karty smí obsahovat jen číslice !"}}},
                        Case{"12345", true, {}}}) {
    SCOPED_TRACE(c.number);
    ui_.Clear();
    const long cards = RecordCount("SOR0000.DBF");
    bool focusKept = false, openAfterZapis = false;
    QString focusAfterZapis;
    std::vector<RecordedMessage> byTab, byZapis;
    Command(Qt::Key_F2, [&](TSorEdit* e) {
      Type(QString::fromStdString(c.number));
      if (c.byStorno) {
        Click(e->StornoButton);
        return;
      }
      Press(Qt::Key_Tab);
      focusKept = Focused() == "EditOrvet1";
      byTab = std::exchange(ui_.messages, {});
      e->Edit(3)->setText("Jméno");
      e->PageControl1->setCurrentIndex(2);
      e->Edit(14)->setFocus();
      Click(e->ZapisButton);
      byZapis = ui_.messages;
      openAfterZapis = e->isVisible();
      focusAfterZapis = Focused();
      Press(Qt::Key_Escape);
    });
    if (c.byStorno) {
      EXPECT_TRUE(ui_.messages.empty());
    } else {
      EXPECT_EQ(byTab, c.messages);
      EXPECT_TRUE(focusKept);
      EXPECT_EQ(byZapis, c.messages);
      EXPECT_TRUE(openAfterZapis);
      EXPECT_EQ(focusAfterZapis, "EditOrvet1");
    }
    EXPECT_EQ(RecordCount("SOR0000.DBF"), cards);
  }
}

// "Zapiš" clicked straight from a wrong number shows its message once.
TEST_F(CardEditorTest, ZapisFromAWrongNumberShowsItsMessageOnce) {
  bool open = false;
  Command(Qt::Key_F2, [&](TSorEdit* e) {
    Type("12a45b");
    e->Edit(3)->setText("Jméno");
    Click(e->ZapisButton);
    open = e->isVisible();
    Press(Qt::Key_Escape);
  });
  EXPECT_TRUE(open);
  EXPECT_EQ(ui_.Texts(), std::vector<std::string>{"Číslo karty smí obsahovat jen číslice !"});
}

// F2 proposes the highest six-digit card number + 1, whatever other card
// numbers the catalogue holds; the user types over it.
TEST_F(CardEditorTest, NewCardProposesTheNextFreeNumber) {
  std::string highest;
  for (const auto& row : Rows("SOR0000.DBF", {"SOR_KAV"})) highest = std::max(highest, row[0]);
  const std::string next = std::to_string(std::stol(highest) + 1);
  struct Case {
    std::vector<std::string> added;  // cards appended before F2
    std::string proposed;
  };
  const Case cases[] = {
      {{}, std::string(6 - next.size(), '0') + next},
      {{"ABCDEF", "12a45b", " 12345", "99999x"}, std::string(6 - next.size(), '0') + next},
      {{"999999"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proposed);
    TDbfTable& sor = data_.Sor0000;
    const long recno = sor.RecNo();
    for (const std::string& kav : c.added) {
      sor.Append();
      sor.FieldByName("SOR_KAV").SetAsString(kav);
      sor.Post();
    }
    sor.SetRecNo(recno);
    QString proposed, typed;
    Command(Qt::Key_F2, [&](TSorEdit* e) {
      proposed = e->Edit(1)->text();
      Type("777777");
      typed = e->Edit(1)->text();
      Press(Qt::Key_Escape);
    });
    EXPECT_EQ(proposed.toStdString(), c.proposed);
    EXPECT_EQ(typed, "777777");
    EXPECT_EQ(sor.RecNo(), recno);  // the grid did not move
    EXPECT_EQ(sor.CurrentTagName(), "KAV");
  }
}

TEST_F(CardEditorTest, UnknownCodeLeftWithTabOpensItsList) {
  bool listOpened = false;
  QString focusAfterCancel;
  Command(Qt::Key_F2, [&](TSorEdit* e) {
    SetFields(e, {{1, "777776"}, {3, "Karta"}});
    e->Edit(2)->setFocus();
    Type("ZZZ");
    OnModal([&](QWidget* list) {
      listOpened = list->windowTitle() == QString::fromUtf8("Přehled výrobců");
      Press(Qt::Key_Escape);
    });
    Press(Qt::Key_Tab);
    focusAfterCancel = Focused();
    // Left with the mouse, the code stays as typed.
    Click(e->Edit(5));
    EXPECT_EQ(e->Edit(2)->text(), "ZZZ");
    e->Edit(13)->setText("0");
    Click(e->ZapisButton);
  });
  EXPECT_TRUE(listOpened);
  EXPECT_EQ(focusAfterCancel, "EditOrvet2");
  EXPECT_EQ(CardRow("777776").at(2), "ZZZ");
}

TEST_F(CardEditorTest, ButtonOpensTheListOnTheCodesRowAndPicks) {
  const auto makers = Rows("SVR0000.DBF", {"SVR_CIS"});
  ASSERT_GE(makers.size(), 3u);
  std::string picked;
  Command(Qt::Key_F2, [&](TSorEdit* e) {
    e->Edit(2)->setText(QString::fromStdString(makers[1][0]));
    OnModal([&](QWidget* list) {
      EXPECT_EQ(list->pos(), e->frameGeometry().topLeft() + QPoint(160, 80));
      Press(Qt::Key_Down);  // from the code's row to the next
      Press(Qt::Key_Return);
    });
    Click(e->Edit(2)->EditButton());
    picked = e->Edit(2)->text().toStdString();
    Press(Qt::Key_Escape);
  });
  EXPECT_EQ(picked, makers[2][0]);
}

TEST_F(CardEditorTest, EmptyPurchasePriceStoresZeroAfterTheFormatMessage) {
  Command(Qt::Key_F2, [](TSorEdit* e) {
    SetFields(e, {{1, "777775"}, {3, "Bez ceny"}});
    Click(e->ZapisButton);
  });
  EXPECT_EQ(ControlTexts(), std::vector<std::string>{" Chybný formát dat "});
  ASSERT_EQ(VariantsOf("777775").size(), 1u);
  EXPECT_EQ(VariantsOf("777775")[0][2], "0.00");
}

TEST_F(CardEditorTest, LeavingTheLastFieldOfAPageTurnsToTheNext) {
  Command(Qt::Key_F2, [](TSorEdit* e) {
    e->Edit(1)->setText("777770");
    e->Edit(4)->setFocus();
    Press(Qt::Key_Return);
    EXPECT_EQ(e->PageControl1->currentIndex(), 1);
    EXPECT_EQ(Focused(), "EditOrvet9");
    e->Edit(12)->setFocus();
    Press(Qt::Key_Tab);
    EXPECT_EQ(e->PageControl1->currentIndex(), 2);
    EXPECT_EQ(Focused(), "EditOrvet13");
    EXPECT_FALSE(e->Button1->isVisible());
    e->Edit(21)->setFocus();
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), "Storno");
    Press(Qt::Key_Escape);
  });
}

// Tab goes through the buttons, then down each page in turn; on "Ceny" the
// variants' button comes before the purchase price that shares its place.
TEST_F(CardEditorTest, TabOrderIsTheButtonsThenEachPageTopDown) {
  TSorEdit e(data_, nullptr);
  const QRegularExpression control("^(Storno|Zapis|Button1|EditOrvet\\d+|CheckBox\\d)$");
  QStringList order;
  QWidget* w = e.StornoButton;
  do {
    if (control.match(w->objectName()).hasMatch()) order << w->objectName();
    w = w->nextInFocusChain();
  } while (w != e.StornoButton);
  EXPECT_EQ(order.join(' ').toStdString(),
            "Storno Zapis "
            "EditOrvet1 EditOrvet3 EditOrvet2 EditOrvet5 EditOrvet6 EditOrvet7 EditOrvet8 EditOrvet20 EditOrvet4 "
            "EditOrvet9 EditOrvet10 EditOrvet11 EditOrvet19 CheckBox1 CheckBox2 CheckBox3 EditOrvet22 EditOrvet23 "
            "EditOrvet24 EditOrvet12 "
            "Button1 EditOrvet13 EditOrvet14 EditOrvet15 EditOrvet16 EditOrvet17 EditOrvet18 EditOrvet21");
}

TEST_F(CardEditorTest, EditingChangesNeitherNumberNorVatNorStock) {
  const std::string card = FirstCard();
  const std::vector<std::string> before = CardRow(card);
  Command(Qt::Key_F4, [&](TSorEdit* e) {
    EXPECT_EQ(Focused(), "EditOrvet3");
    EXPECT_FALSE(e->Edit(1)->isEnabled());
    EXPECT_FALSE(e->Edit(5)->isEnabled());
    EXPECT_EQ(e->Edit(1)->text().toStdString(), card);
    e->Edit(3)->setText("Nové jméno");
    e->Edit(14)->setText("55,5");
    e->Edit(1)->setText("999999");  // disabled: never written
    e->Edit(5)->setText("21");
    Click(e->ZapisButton);
  });
  std::vector<std::string> expected = before;
  expected[1] = "Nové jméno";
  expected[5] = "55.50";
  expected[6] = "T";
  EXPECT_EQ(CardRow(card), expected);
  EXPECT_TRUE(ui_.messages.empty());
}

// A VAT rate with decimals does not fit the integer field: the format box
// while the editor is filled, the text shown all the same, never written.
// The card's variants are one click away on "Ceny".
TEST_F(CardEditorTest, EditingACardWithDecimalsInItsVatRateAndItsVariants) {
  TDbfTable& sor = data_.Sor0000;
  sor.Edit();
  sor.FieldByName("SOR_DAN").SetAsFloat(19.5);
  sor.Post();
  const std::string card = Current();
  QString variantsCaption;
  bool editorStillOpen = false;
  Command(Qt::Key_F4, [&](TSorEdit* e) {
    EXPECT_EQ(e->Edit(5)->text(), "19,5");
    e->PageControl1->setCurrentIndex(2);
    EXPECT_TRUE(e->Button1->isVisible());
    EXPECT_FALSE(e->Edit(13)->isVisible());
    OnModal([&](QWidget* list) {
      variantsCaption = list->windowTitle();
      Press(Qt::Key_Escape);
    });
    Click(e->Button1);
    editorStillOpen = e->isVisible();
    Click(e->ZapisButton);
  });
  EXPECT_EQ(ControlTexts(), std::vector<std::string>{" Chybný formát dat "});
  EXPECT_EQ(variantsCaption.toStdString(), "Přehled variant karty " + card);
  EXPECT_TRUE(editorStillOpen);
  EXPECT_EQ(CardRow(card).at(3), "19.5");
  EXPECT_FALSE(data_.Skl0000.Active());
}

// A table a shop program holds cannot be read: every handler of the editor
// that reaches it shows the error with its own text, and the editor stays
// open with what was typed.
TEST_F(CardEditorTest, ATableAShopHoldsIsShownAndTheEditorStays) {
  FakePlatform platform;  // the index lock's retries without their pauses
  struct Case {
    const char* what;
    Qt::Key command;
    const char* file;  // the shop holds it open alone, or its index lock
    std::function<void(TSorEdit*)> act;
  };
  const Case cases[] = {
      {"number left with Tab", Qt::Key_F2, "SOR0000.CDX",
       [](TSorEdit* e) {
         e->Edit(1)->setFocus();
         Press(Qt::Key_Tab);
       }},
      {"manufacturer left with Tab", Qt::Key_F2, "SVR0000.DBF",
       [](TSorEdit* e) {
         e->Edit(2)->setFocus();
         Press(Qt::Key_Tab);
       }},
      {"button of the unit", Qt::Key_F2, "MJE0000.DBF", [](TSorEdit* e) { Click(e->Edit(6)->EditButton()); }},
      {"button of the subgroup", Qt::Key_F4, "SPK0000.DBF", [](TSorEdit* e) { Click(e->Edit(11)->EditButton()); }},
      {"\"Varianty NC \"", Qt::Key_F4, "SKL0000.DBF",
       [](TSorEdit* e) {
         e->PageControl1->setCurrentIndex(2);
         Click(e->Button1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.Clear();
    // The shop holds the index file's lock, or the table open alone.
    const std::string path = ResolveFileName(data_.DataFile(c.file));
    const bool index = std::string(c.file).ends_with(".CDX");
    const XbLockRegion lock = IndexLockRegion(TXbLockProtocol::ClipLock);
    std::optional<LockHolder> indexLock;
    std::optional<ExclusiveOpenHolder> openAlone;
    if (index) indexLock.emplace(path, lock.offset, lock.length, -1);
    else openAlone.emplace(path);
    const std::string error = (index ? "Can not Lock file " : "Access denied to file ") + path;
    std::vector<std::string> shown;
    bool open = false;
    QStringList typed, after;
    Command(c.command, [&](TSorEdit* e) {
      if (e->Edit(1)->isEnabled()) e->Edit(1)->setText("777777");
      e->Edit(3)->setText("Rozepsaná karta");
      e->Edit(2)->setText("ZZZ");
      typed = {e->Edit(1)->text(), e->Edit(2)->text(), e->Edit(3)->text()};
      c.act(e);
      shown = ui_.Texts();
      open = e->isVisible();
      after = {e->Edit(1)->text(), e->Edit(2)->text(), e->Edit(3)->text()};
      Press(Qt::Key_Escape);
    });
    EXPECT_EQ(shown, std::vector<std::string>{error});
    EXPECT_EQ(ui_.messages, (std::vector<RecordedMessage>{{RecordedMessage::Error, error}}));
    EXPECT_TRUE(open);
    EXPECT_EQ(after, typed);
  }
}

}  // namespace
