#pragma once
// The store index files as the shops' programs keep them, and their proof.

#include <string>
#include <vector>

struct StoreRef;

// Gives the store's card index file (Sor + code + .cdx) the tags the shops'
// programs keep there beside KAV: NAC UPPER(SOR_NAC) and EAN SOR_EAN, built
// by the engine over the cards as they are.
void AddShopCardTags(const StoreRef& store);

// Checks every index file of the store (each .cdx beside its table of the
// same name) as `dbftool check` does, under the shops' index lock: the tree
// of every tag and its keys against the table. One fault text per damaged
// tag or file that cannot be read; `checked` counts the index files.
std::vector<std::string> CheckStoreIndexFiles(const StoreRef& store, long& checked);
