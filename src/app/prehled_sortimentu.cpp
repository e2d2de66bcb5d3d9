/*
 * Builds the main window in code: a fixed-size client area holding the toolbar, the catalogue grid
 * over DataSor0000 and a status bar of six panes, with a menu above. Every command goes through
 * Run, which takes the handler that SetCommand stored in commands_, turns all commands off while
 * it runs and shows exceptions through the data module's ui. An application-wide event filter sees
 * key presses first and runs the F-key map once per press. A one-second timer refreshes the lock
 * panes and the clock.
 */
#include "app/prehled_sortimentu.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "app/keyboard_locks.h"
#include "controls/control_feedback.h"
#include "controls/db_grid.h"
#include "controls/db_navigator.h"
#include "data/data_module.h"
#include "screens/error_report.h"

namespace {

// The client size; with SetFixedSize on the window's layout, the whole window stays fixed around
// it.
constexpr int kClientWidth = 792;
constexpr int kClientHeight = 554;
constexpr int kToolbarHeight = 41;
// The text panes: the user, the order and the search share 538 pixels.
constexpr int kUserPaneWidth = 150;
constexpr int kOrderPaneWidth = 196;
constexpr int kTextPanesWidth = 538;
constexpr int kPaneSpacing = 2;
constexpr int kLockPaneWidth = 50;

// The catalogue's columns, in order; 64 pixels where a width is set.
std::vector<TDBGridColumn> CatalogueColumns() {
  return {{"SOR_KAV", 0},  {"SOR_NAC", 64}, {"SOR_PC1", 0},  {"SOR_PC2", 0},  {"SOR_PC3", 0},  {"SOR_PC4", 0},
          {"SOR_PC5", 0},  {"SOR_DAN", 0},  {"SOR_STA", 0},  {"SOR_S01", 0},  {"SOR_S02", 0},  {"SOR_S03", 0},
          {"SOR_S04", 0},  {"SOR_S05", 0},  {"SOR_S06", 0},  {"SOR_S07", 0},  {"SOR_S08", 0},  {"SOR_S09", 0},
          {"SOR_S10", 0},  {"SOR_S11", 0},  {"SOR_S12", 0},  {"SOR_S13", 0},  {"SOR_S14", 0},  {"SOR_S15", 0},
          {"SOR_MIN", 0},  {"SOR_SKL", 64}, {"SOR_OLD", 64}, {"SOR_VYR", 64}, {"SOR_MJE", 64}, {"SOR_HMO", 0},
          {"SOR_OBJ", 0},  {"SOR_BAL", 0},  {"SOR_OTV", 64}, {"SOR_DRU", 64}, {"SOR_PSK", 64}, {"SOR_SKU", 64},
          {"SOR_EAN", 64}, {"SOR_SLE", 0},  {"SOR_KDO", 0},  {"SOR_KVY", 0},  {"SOR_BLO", 0},  {"SOR_REQ", 0},
          {"SOR_KOM", 64}, {"SOR_POZ", 64}};
}

// What the status bar calls the order of the catalogue's tags.
QString OrderText(const TDbfTable& cards) {
  if (!cards.Active()) return {};
  const std::string tag = cards.CurrentTagName();
  // Known tags get a Czech description, and an empty tag name means record order in the file; any
  // other tag falls through to nullptr and its own name is shown, e.g. tag EAN gives "Řazeno
  // podle: EAN".
  const char* order = tag == "KAV"   ? "čísla karty"
                      : tag == "NAC" ? "názvu"
                      : tag == "PC1" ? "prodejní ceny A"
                      : tag == "KDO" ? "kódu dodavatele"
                      : tag == "KVY" ? "kódu výrobce"
                      : tag.empty()  ? "pořadí v souboru"
                                     : nullptr;
  return QStringLiteral("Řazeno podle: ") + (order ? QString::fromUtf8(order) : QString::fromStdString(tag));
}

QLabel* Pane(QWidget* parent) {
  auto* pane = new QLabel(parent);
  pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pane->setIndent(2);
  return pane;
}

}  // namespace

TPrehledSortimentu::TPrehledSortimentu(TData& dataModule, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      DataSor0000(&dataModule.Sor0000),
      data_(dataModule) {
  setWindowTitle(QStringLiteral("Olvena 1.08"));

  auto* client = new QWidget(this);
  client->setFixedSize(kClientWidth, kClientHeight);
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(MakeToolbar());
  DBGrid1 = new TDBGrid(DataSor0000, CatalogueColumns(), client);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  column->addWidget(DBGrid1, 1);
  column->addWidget(MakeStatusBar());
  setCentralWidget(client);
  // The menu must exist before UpdateCommands runs, because it enables Konec2 and the menu
  // actions; SearchPane and the navigator must exist before the connects below.
  MakeMenu();
  // With the client fixed and this constraint, the window takes its layout's size and cannot be
  // resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  // Tab stops: Button4, Button5, then the grid.
  setTabOrder(Button4, Button5);
  // Button1 to Button3 take only click focus (see MakeToolbar), so they stay out of this chain.
  setTabOrder(Button5, DBGrid1);

  connect(DBNavigator1, &TDBNavigator::exited, this, &TPrehledSortimentu::DBNavigator1Exit);
  auto showError = [this](const QString& text) { data_.ui.Error(text.toStdString()); };
  connect(DBNavigator1, &TDBNavigator::errorOccurred, this, showError);
  connect(DBGrid1, &TDBGrid::errorOccurred, this, showError);
  // A new data set, detaching with nullptr included, refreshes the order pane; moving to another
  // record clears the search message, which is how ShowNearestCard's text lasts only until the
  // card changes.
  connect(&DataSor0000, &TDataSource::dataSetChanged, this, &TPrehledSortimentu::UpdateOrder);
  connect(&DataSor0000, &TDataSource::dataSetScrolled, SearchPane, &QLabel::clear);

  // Key preview: the window sees key presses before the focused control.
  qApp->installEventFilter(this);

  clock_ = new QTimer(this);
  connect(clock_, &QTimer::timeout, this, &TPrehledSortimentu::UpdateStatus);
  // The direct calls below fill every pane before the timer's first tick.
  clock_->start(1000);
  UpdateStatus();
  UpdateOrder();
  UpdateCommands();
  // FormCreate comes last: it writes into UserPane, which MakeStatusBar made.
  FormCreate();
}

TPrehledSortimentu::~TPrehledSortimentu() {
  // The filter is application-wide, so it has to be removed before the window is gone.
  qApp->removeEventFilter(this);
  // The grid and the navigator go before the data source they show.
  delete takeCentralWidget();
}

QWidget* TPrehledSortimentu::MakeToolbar() {
  auto* panel = new QFrame;
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setFixedHeight(kToolbarHeight);

  DBNavigator1 = new TDBNavigator(DataSor0000, panel);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  DBNavigator1->move(8, 8);

  // button is a reference to the member pointer, so the loop stores each new button in its own
  // field, Button1 to Button5.
  struct ButtonSpec {
    QPushButton*& button;
    const char* name;
    const char* caption;
    int left;
    bool tabStop;
    TMainCommand command;
  };
  const ButtonSpec specs[] = {
      {Button2, "Button2", "F5 Hledej", 128, false, TMainCommand::Search},
      {Button4, "Button4", "F7 Varianty", 208, true, TMainCommand::Variants},
      {Button5, "Button5", "F10 Přenos", 288, true, TMainCommand::Transfer},
      {Button3, "Button3", "F4 Oprava", 624, false, TMainCommand::EditCard},
      {Button1, "Button1", "F2 Nový", 704, false, TMainCommand::NewCard},
  };
  for (const ButtonSpec& s : specs) {
    s.button = new QPushButton(QString::fromUtf8(s.caption), panel);
    s.button->setObjectName(QString::fromLatin1(s.name));
    s.button->setGeometry(s.left, 8, 75, 25);
    // Buttons without tabStop get the focus only by a click, which keeps them out of the Tab
    // chain.
    s.button->setFocusPolicy(s.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    s.button->setAutoDefault(false);
    // The command is copied into the lambda, because s refers into specs, which ends with this
    // function.
    TMainCommand command = s.command;
    connect(s.button, &QPushButton::clicked, this, [this, command] { Run(command); });
    // Recording the button in the command's slot lets UpdateCommands turn it on and off together
    // with the command.
    Slot(command).button = s.button;
  }
  return panel;
}

void TPrehledSortimentu::MakeMenu() {
  QMenuBar* bar = menuBar();
  bar->addMenu(QStringLiteral("Přehled"));
  QMenu* settings = bar->addMenu(QStringLiteral("Nastavení"));
  auto item = [this](QMenu* menu, QAction*& action, const char* name, const char* caption, TMainCommand command) {
    action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, command] { Run(command); });
    Slot(command).action = action;
  };
  item(settings, Indexacesortimentu1, "Indexacesortimentu1", "Indexace sortimentu", TMainCommand::RebuildIndexes);
  item(settings, Druhysortimnetu1, "Druhysortimnetu1", "Druhy sortimnetu", TMainCommand::KindsList);
  item(settings, Skupinysortimentu1, "Skupinysortimentu1", "Skupiny sortimentu", TMainCommand::GroupsList);
  item(settings, Importnovchvariant1, "Importnovchvariant1", "Import nových variant", TMainCommand::ImportVariants);
  QMenu* reports = bar->addMenu(QStringLiteral("Sestavy"));
  item(reports, Celkovsestavazsobynasklad1, "Celkovsestavazsobynasklad1", "Celková sestava aktualní zásoby na skladě",
       TMainCommand::StockReport);
  // Konec is an action on the menu bar itself, not a command: it closes the window and is turned
  // off only while a command runs.
  Konec2 = bar->addAction(QStringLiteral("Konec"));
  Konec2->setObjectName(QStringLiteral("Konec2"));
  connect(Konec2, &QAction::triggered, this, &TPrehledSortimentu::Konec2Click);
}

QWidget* TPrehledSortimentu::MakeStatusBar() {
  auto* bar = new QWidget;
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 1, 0, 0);
  row->setSpacing(kPaneSpacing);
  UserPane = Pane(bar);
  UserPane->setFixedWidth(kUserPaneWidth);
  OrderPane = Pane(bar);
  OrderPane->setObjectName(QStringLiteral("OrderPane"));
  OrderPane->setFixedWidth(kOrderPaneWidth);
  SearchPane = Pane(bar);
  SearchPane->setObjectName(QStringLiteral("SearchPane"));
  // SearchPane gets the rest of the text panes' width: 538 − 150 − 196 − 2 × 2 pixels of spacing =
  // 188 pixels.
  SearchPane->setFixedWidth(kTextPanesWidth - kUserPaneWidth - kOrderPaneWidth - 2 * kPaneSpacing);
  CapsLockPane = Pane(bar);
  CapsLockPane->setFixedWidth(kLockPaneWidth);
  NumLockPane = Pane(bar);
  NumLockPane->setFixedWidth(kLockPaneWidth);
  ClockPane = Pane(bar);
  row->addWidget(UserPane);
  row->addWidget(OrderPane);
  row->addWidget(SearchPane);
  row->addWidget(CapsLockPane);
  row->addWidget(NumLockPane);
  row->addWidget(ClockPane, 1);
  // One pixel is added for the row's top content margin of 1.
  bar->setFixedHeight(UserPane->sizeHint().height() + 1);
  return bar;
}

// --- commands ---

void TPrehledSortimentu::SetCommand(TMainCommand command, std::function<void()> handler) {
  Slot(command).handler = std::move(handler);
  UpdateCommands();
}

bool TPrehledSortimentu::CommandEnabled(TMainCommand command) const {
  // A command is on only when it has a handler and no command is running; an empty std::function
  // leaves it off.
  return !running_ && static_cast<bool>(Slot(command).handler);
}

void TPrehledSortimentu::UpdateCommands() {
  for (int i = 0; i < kMainCommandCount; ++i) {
    auto command = static_cast<TMainCommand>(i);
    bool on = CommandEnabled(command);
    if (QPushButton* b = Slot(command).button) b->setEnabled(on);
    if (QAction* a = Slot(command).action) a->setEnabled(on);
  }
  Konec2->setEnabled(!running_);
}

void TPrehledSortimentu::Run(TMainCommand command) {
  // This also blocks reentry: a button clicked while a running command lets events run finds
  // running_ set and does nothing.
  if (!CommandEnabled(command)) return;
  // A copy: the handler may set another handler for its own command.
  std::function<void()> handler = Slot(command).handler;
  running_ = true;
  UpdateCommands();
  SearchPane->clear();
  try {
    // Any std::exception ends the command and is shown with its text; running_ is reset after
    // either outcome.
    handler();
  } catch (const std::exception& e) {
    data_.ui.Error(e.what());
  }
  running_ = false;
  UpdateCommands();
  // A command may have changed the order with the browse view detached.
  UpdateOrder();
}

// --- handlers ---

void TPrehledSortimentu::FormCreate() { UserPane->setText(QString::fromStdString(data_.UserFullName)); }

void TPrehledSortimentu::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  // The keypad flag is dropped so that F-keys compare alike from any keyboard. F4 with any
  // modifiers except Alt alone runs the edit, because Alt+F4 closes the window; F10 is not mapped.
  shift &= ~Qt::KeypadModifier;
  if (key == Qt::Key_F2) Button1Click();
  else if (key == Qt::Key_F4 && shift != Qt::AltModifier) Button3Click();
  else if (key == Qt::Key_F5) Button2Click();
  else if (key == Qt::Key_F7) Button4Click();
}

void TPrehledSortimentu::FormClose() {
  try {
    // Skl0000 is closed before Sor0000; an exception from the first skips the second and is shown.
    data_.Skl0000.Close();
    data_.Sor0000.Close();
  } catch (const std::exception& e) {
    data_.ui.Error(e.what());
  }
}

void TPrehledSortimentu::DBNavigator1Exit() {
  // Nothing happens when RefreshTable is not set; errors from re-reading go to the ui through
  // ReportErrors.
  if (RefreshTable) ReportErrors(data_.ui, [this] { RefreshTable(data_.Sor0000); });
}

void TPrehledSortimentu::Konec2Click() { close(); }

void TPrehledSortimentu::ShowNearestCard() {
  SearchPane->setText(QString::fromUtf8("Nenalezeno – nejbližší karta"));
  ControlBeep();
}

// Reads the current tag of Sor0000 itself, not of the data source, so the pane stays right while
// the grid is detached.
void TPrehledSortimentu::UpdateOrder() { OrderPane->setText(OrderText(data_.Sor0000)); }

// --- window events ---

bool TPrehledSortimentu::eventFilter(QObject* watched, QEvent* event) {
  // Only presses sent to widgets whose top-level window is this one count; presses inside dialogs
  // belong to their own windows and pass untouched.
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() == this) KeyPressReached(widget, static_cast<QKeyEvent*>(event));
  }
  return QMainWindow::eventFilter(watched, event);
}

// The key map runs when a press reaches the focused control of this window
// (or the window itself, when nothing has the focus); the key goes on to
// the control. A press the control does not take travels on to its parents,
// the same event each time; when the command took the focus there meanwhile
// (a dialog was shown and closed), that is no new press. Only the way it
// travels tells the two apart: the next press is often made at the same
// address, and its key release may come and go while the command's dialog
// is up, before the command returns.
void TPrehledSortimentu::KeyPressReached(QWidget* widget, QKeyEvent* press) {
  // A press already handled: Qt sends an unaccepted press on to the parent of the widget where it
  // was last seen, so only the position moves forward and the key map does not run a second time.
  if (press == handledPress_.event && handledPress_.reached && widget == handledPress_.reached->parentWidget()) {
    handledPress_.reached = widget;
    return;
  }
  QWidget* focus = QApplication::focusWidget();
  // E.g. F7 in the grid: the grid has the focus and the map runs; if the grid leaves F7, the same
  // event at the grid's parent matches the test above instead.
  if (widget != focus && (focus || widget != this)) return;
  FormKeyDown(press->key(), press->modifiers());
  // Marked once the command is over: the presses of its dialogs come between.
  handledPress_ = {press, widget};
}

void TPrehledSortimentu::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Centring and the first focus are done only on the first show, not when the window is restored
  // after minimising.
  if (shown_) return;
  shown_ = true;
  if (QScreen* s = screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
  }
  DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TPrehledSortimentu::closeEvent(QCloseEvent* event) {
  // Closing while a command works on the tables would pull them away
  // under it.
  if (running_) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void TPrehledSortimentu::UpdateStatus() {
  KeyboardLocks locks = ReadKeyboardLocks();
  CapsLockPane->setText(locks.known && locks.capsLock ? QStringLiteral("CAPS") : QString());
  NumLockPane->setText(locks.known && locks.numLock ? QStringLiteral("NUM") : QString());
  QString format = QLocale().timeFormat(QLocale::LongFormat);
  // Drops the time-zone letter from the long format, and trimmed removes the space left before it,
  // e.g. "H:mm:ss t" becomes "H:mm:ss".
  format.remove(QLatin1Char('t'));
  ClockPane->setText(QLocale().toString(QTime::currentTime(), format.trimmed()));
}
