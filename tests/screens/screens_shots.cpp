// tamorix-screens-shots DEMO_DIR OUT_DIR: opens every dialog of the card
// maintenance screens on the demo data (made by tamorix-demo) through the
// main window's commands and saves a picture of each into OUT_DIR, then
// ends. For looking at the real dialogs under Xvfb. The main window is
// pictured after a search that found no match and detached as during the
// transfer; the card editor refusing a value and asking about a card
// another program changed; the end of the import. The last two write into
// DEMO_DIR (a card's name, the demo import): run it on a copy.

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/main_commands.h"
#include "app/prehled_sortimentu.h"
#include "app/progres_win.h"
#include "app/qt_ui.h"
#include "controls/db_grid.h"
#include "controls/edit_button.h"
#include "controls/edit_orvet.h"
#include "controls/locale_settings.h"
#include "controls/v_edit.h"
#include "data/data_module.h"
#include "screens/card_editor.h"
#include "screens/code_list.h"
#include "screens/code_list_commands.h"
#include "screens/search_dialog.h"

namespace {

QString out;
int failures = 0;

void Save(QWidget* w, const QString& name) {
  if (!w->grab().save(out + "/" + name + ".png")) ++failures;
  std::printf("%s\n", qPrintable(name));
}

// Runs `script` once the next modal dialog is up.
void OnModal(std::function<void(QWidget*)> script) {
  QPointer<QWidget> before = QApplication::activeModalWidget();
  auto* timer = new QTimer;
  timer->setInterval(50);
  QObject::connect(timer, &QTimer::timeout, [=] {
    QWidget* m = QApplication::activeModalWidget();
    if (!m || m == before.data() || !m->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    QTimer::singleShot(300, m, [m, script] { script(m); });
  });
  timer->start();
}

void Key(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : w, &press);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tamorix-screens-shots DEMO_DIR OUT_DIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
  QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
  SetLocaleSettings(TLocaleSettings::FromQLocale(QLocale()));
  out = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);
  QtUi ui;
  TData data(ui, std::string(argv[1]) + "/");
  data.userName = [] { return std::string("admin"); };
  data.DataModuleCreate();
  TPrehledSortimentu window(data);
  ConnectMainCommands(window, data);
  ui.SetOwner(&window);
  window.show();

  // Each step opens one dialog, pictures it and closes it; the next step
  // follows when the command is over.
  std::vector<std::function<void()>> steps;
  size_t next = 0;
  std::function<void()> runNext = [&] {
    if (next == steps.size()) {
      window.close();
      return;
    }
    QTimer::singleShot(200, &window, steps[next++]);
  };
  auto listAndEditor = [&](TCodeTable table, const QString& name) {
    steps.push_back([&, table, name] {
      TCodeTableOpen open(data, table);
      OnModal([&, name](QWidget* list) {
        Save(list, "list-" + name);
        auto* codeList = static_cast<TCodeListDialog*>(list);
        if (codeList->Member().toolbar) {
          OnModal([&, name](QWidget* editor) {
            Save(editor, "editor-" + name);
            Key(editor, Qt::Key_Escape);
          });
          codeList->Button2Click();
        }
        Key(list, Qt::Key_Escape);
      });
      ShowCodeList(data, table, &window, {true, QPoint(160, 50)});
      runNext();
    });
  };
  listAndEditor(TCodeTable::Groups, "groups");
  listAndEditor(TCodeTable::Kinds, "kinds");
  listAndEditor(TCodeTable::Subgroups, "subgroups");
  listAndEditor(TCodeTable::Makers, "makers");
  listAndEditor(TCodeTable::Units, "units");
  steps.push_back([&] {
    OnModal([&](QWidget* list) {
      Save(list, "variants-list");
      OnModal([&](QWidget* editor) {
        Save(editor, "variant-editor");
        Key(editor, Qt::Key_Escape);
      });
      Key(list, Qt::Key_F2);
      Key(list, Qt::Key_Escape);
    });
    window.Button4Click();
    runNext();
  });
  auto cardEditor = [&](bool edit) {
    steps.push_back([&, edit] {
      OnModal([&, edit](QWidget* w) {
        auto* e = static_cast<TSorEdit*>(w);
        const QString mode = edit ? "edit" : "new";
        for (int page = 0; page < 3; ++page) {
          e->PageControl1->setCurrentIndex(page);
          QApplication::processEvents();
          Save(e, QString("card-%1-page%2").arg(mode).arg(page + 1));
        }
        e->reject();
      });
      if (edit) window.Button3Click();
      else window.Button1Click();
      runNext();
    });
  };
  cardEditor(false);
  cardEditor(true);
  steps.push_back([&] {
    OnModal([&](QWidget* w) {
      Save(w, "search");
      Key(w, Qt::Key_Escape);
    });
    window.Button2Click();
    runNext();
  });
  // A search that finds no match: the status bar says so.
  steps.push_back([&] {
    OnModal([&](QWidget* w) {
      auto* search = static_cast<TSorHle*>(w);
      search->RadioButton4->setChecked(true);  // the longest order text
      search->VEdit1->setFocus();
      search->VEdit1->setText("zzzz");
      search->BitBtn1->setEnabled(true);
      search->BitBtn1->click();
    });
    window.Button2Click();
    QTimer::singleShot(300, &window, [&] {
      Save(&window, "main-search-missed");
      runNext();
    });
  });
  // The browse view detached, as "F10 Přenos" detaches it for its walk.
  steps.push_back([&] {
    window.DataSor0000.SetDataSet(nullptr);
    QTimer::singleShot(300, &window, [&] {
      Save(&window, "main-detached");
      window.DataSor0000.SetDataSet(&data.Sor0000);
      runNext();
    });
  });
  // The card editor refuses a volume that is no number: the box, then the
  // editor on the field.
  steps.push_back([&] {
    OnModal([&](QWidget* w) {
      auto* e = static_cast<TSorEdit*>(w);
      Save(e, "card-new-proposed-number");
      e->Edit(3)->setText(QString::fromUtf8("Nová karta"));
      e->Edit(7)->setText("1,2,3");
      OnModal([&, e](QWidget* box) {
        Save(box, "card-refused-box");
        Key(box, Qt::Key_Return);
        QTimer::singleShot(300, e, [e] {
          Save(e, "card-refused-editor");
          e->reject();
        });
      });
      e->PageControl1->setCurrentIndex(2);
      e->ZapisButton->click();
    });
    window.Button1Click();
    runNext();
  });
  // Another program renames the card while the editor is open.
  steps.push_back([&] {
    OnModal([&](QWidget* w) {
      auto* e = static_cast<TSorEdit*>(w);
      e->Edit(3)->setText(QString::fromUtf8("Můj název"));
      {
        TDbfTable other;
        DeclareTableObject(other, "Sor0000");
        other.SetDatabaseName(data.DataPath);
        other.SetTableName("SOR0000");
        other.Open();
        other.SetRecNo(data.Sor0000.RecNo());
        other.Edit();
        TField& name = other.FieldByName("SOR_NAC");
        name.SetAsString(name.AsString() == "Jiný program" ? "Jiný program 2" : "Jiný program");
        other.Post();
        other.Close();
      }
      OnModal([&, e](QWidget* box) {
        Save(box, "card-changed-question");
        Key(box, Qt::Key_Escape);
        QTimer::singleShot(300, e, [e] { e->reject(); });
      });
      e->ZapisButton->click();
    });
    window.Button3Click();
    runNext();
  });
  // The transfer itself, pictured while it runs (when it runs long enough).
  steps.push_back([&] {
    QTimer::singleShot(40, &window, [&] {
      if (window.CommandRunning()) Save(&window, "main-during-transfer");
    });
    // The transfer's messages (the demo's second store has no card table)
    // are closed as they come.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) Key(box, Qt::Key_Return);
    });
    closer.start(100);
    window.Button5Click();
    closer.stop();
    runNext();
  });
  // The import of the demo import set ends with what it did.
  steps.push_back([&] {
    OnModal([&](QWidget* box) {
      Save(box, "import-summary");
      Key(box, Qt::Key_Return);
    });
    window.Importnovchvariant1Click();
    runNext();
  });
  steps.push_back([&] {
    TProgresWin progress(&window);
    progress.SetDescription("Indexace souboru :");
    progress.Label1->setText("Tabulka položek sortimentu - dle karty");
    progress.SetPosition(40);
    progress.show();
    QApplication::processEvents();
    Save(&progress, "progress-index");
    progress.SetDescription("Popis činnosti");
    progress.Label1->setText("Úpravy skladu Prodejna Brno-Královo Pole, Palackého třída 123");
    QApplication::processEvents();
    Save(&progress, "progress-transfer");
    runNext();
  });
  runNext();
  app.exec();
  return failures == 0 ? 0 : 1;
}
