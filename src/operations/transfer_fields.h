#pragma once
// The field objects the transfer's walk of one store uses, found once for
// the store (a name lookup per field and card would cost more than the card
// itself), and the copy lists of cards and variants.

#include <string>
#include <utility>
#include <vector>

#include "xbase/table/field.h"

class TData;
class TStoreTables;

// Pairs of field objects, master and store, of one copy list.
using TFieldPairs = std::vector<std::pair<TField*, TField*>>;

struct TTransferFields {
  // The master columns that receive the store's stock are named by the
  // store list; a name the master tables do not have raises the table
  // layer's error.
  TTransferFields(TData& data, TStoreTables& store, const std::string& cardColumn, const std::string& variantColumn);
  TField *kav, *stock, *masterStock, *variantKav, *variantInd, *variantNote, *masterVariantStock, *storeVariantNote,
      *storeVariantStock;
  // Written to a store card that is there / created; the variant created;
  // the five prices compared.
  TFieldPairs presentCard, newCard, newVariant, prices;
};

void Copy(const TFieldPairs& pairs);
// True when the copy would leave every target's bytes as they are.
bool CopyChangesNothing(const TFieldPairs& pairs);
