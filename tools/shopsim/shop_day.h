#pragma once
// A day at one store's point of sale, on the store's own files, through the
// engine and with the shops' own lock offsets (ClipLock) on every table:
// sales and receipts (a journal row under the variant's record lock,
// numbered from the counter row, then the variant's stock), edits of the
// store's own card fields, renames of cards (SOR_NAC, now and then SOR_EAN,
// each checked afterwards through the shops' tag NAC), and now and then a
// card, a variant or the counter row held locked for a while; with a long
// hold, a second till holds cards and variants for long beside it.

#include <string>

struct ShopDayOptions {
  std::string dir;   // the store's directory, with its trailing separator
  std::string code;  // the store code, suffix of its file names
  std::string logFile;
  std::string stopFile;  // the day ends when this file exists (empty: never)
  unsigned seed = 1;
  int simId = 1;             // 0..99, part of every journal row's document number
  long operations = 100000;  // the day ends after so many operations at most
  int holdMillis = 100;      // how long a held record stays locked
  // > 0: a second till holds a card or a variant for so long, then nothing
  // for as long, and so on, while the first till goes on with its steps.
  int longHoldMillis = 0;
  int pauseMillis = 2;     // between two operations
  int hotVariants = 0;     // > 0: half of the sales go to the first so many variants
  int renamePercent = 10;  // of the steps that rename a card
};

// The mark every name a shop gives a card begins with: "P", the
// simulator's two-digit id and "-". The master's names never begin so.
std::string ShopNameMark(int simId);
// Whether a card name or bar code is one a shop gave (the mark above; bar
// codes of the shop's own numbering begin with "2", the master's with "859").
bool IsShopName(const std::string& name);
bool IsShopEan(const std::string& ean);

// Runs the day; returns the number of operations done.
long RunShopDay(const ShopDayOptions& options);
