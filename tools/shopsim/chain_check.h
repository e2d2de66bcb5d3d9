#pragma once
// The checks after shops and a transfer worked on the same chain, from the
// files, the opening states and the shop simulators' logs:
// - every journal row a shop logged is in its store's journal exactly once,
//   as logged, and the journal holds no simulator row that no log names;
// - the counter row gave every new row its own number and ends on the last;
// - every variant's stock is its opening stock plus its journal (or, where
//   the opening stock disagreed with the journal and the transfer rebuilt
//   it, the rebuilt value), and each new row's DEN_ZAS is the stock after it;
// - each card's own fields hold the shop's last edit;
// - no rename was lost: a card's name given by a shop (and a bar code of the
//   shop's own numbering) is the last one the logs give the card, and every
//   rename the simulator could not find again through tag NAC is a fault;
//   any other name is one a transfer wrote from the master;
// - every index file of every store checks sound, tree and keys;
// - with `transferDone`: every master card and variant is in every store
//   with the master's descriptive fields, prices and notes (a card's name
//   and bar code may instead be the shop's last rename of it), except the
//   cards the transfer left for its next run.

#include <map>
#include <set>
#include <string>
#include <vector>

struct ChainCheckResult {
  std::vector<std::string> faults;
  long salesChecked = 0, cardEditsChecked = 0, renamesChecked = 0, variantsChecked = 0, cardsCompared = 0,
       indexFilesChecked = 0;
};

struct ChainCheckOptions {
  bool transferDone = false;
  // By store code: the card numbers the last transfer left for its next run.
  std::map<std::string, std::set<std::string>> leftCards;
};

// `logs` in the order they were written: a later log's rename of a card
// comes after an earlier one's.
ChainCheckResult CheckChain(const std::string& chainDir, const std::vector<std::string>& logs,
                            const ChainCheckOptions& options);
