# The CTest labels of the GoogleTest cases. CTest reads this file after the
# cases of each test executable, with their names in `discovered_tests`:
#
#   process  a test that starts another process: a program of this build, a
#            tool such as pdftotext, or a child that holds a lock or has a
#            file open as a shop program would (tests/support/lock_holder.h);
#   unit     every other case: they all run in seconds (`ctest -L unit`).
#
# The script tests carry their labels where they are added (`soak` for the
# long runs). A new test that starts a process belongs in the list below:
# the helpers of tests/support that start one fail a case labelled unit
# (CTest runs those with TAMORIX_TEST_LABEL=unit).
set(process_tests
  # the storage engine
  "^DbfFileTest\\.ShareModesFollowTheFileSystem$"
  "^FailedWrite\\."
  "^LockTest\\.(RecordLocksNestAndHoldOneRegion|TwoTableObjectsExcludeEachOtherAndCloseIndependently)$"
  "^LockTest\\.(RecordLockedByAnotherProgramIsRefusedAtOnce|ExclusiveTableLocksWithoutTheOperatingSystem)$"
  "^LockTest\\.(AppendWaitsForAShortAppendLockAndGivesUpOnALongOne|AppendWhileHoldingARecordLockFailsAtOnce)$"
  "^OrderedTest\\.(IndexLocksHeldByAnotherProgram|HeldIndexNodesFollowAnotherProgramsChanges)$"
  "^OrderedTest\\.TwoProcesses"
  "^TableTest\\.(LockLevels|FailedPostKeepsTheValuesEntered)$"
  # data and operations
  "^DataModuleTest\\.LockRecordWithRetry$"
  "^IndexRebuildTest\\.(ATableAShopHasOpenKeepsItsIndexFile|AnIndexFileThatCannotBeAttachedAgainStopsTheRebuild)$"
  "^ImportVariantsTest\\.(TakesPricesOfCardsInBothTablesAndAppendsOnlyNewVariants|AFailedPostGivesTheCardsLockBack)$"
  "^ImportVariantsTest\\.AMasterCardLockedByAnotherProcessStopsTheImportAndKeepsWhatWasPosted$"
  "^JournalTest\\.(TheRowCarriesEveryFieldAndTheTablesComeBackAsTheyWere|CounterRowHeldByAShopProgram)$"
  "^JournalTest\\.(AVariantIndexBeginningWithALetterIsNeitherRebuiltNorCounted|VariantHeldByAShopProgramRebuildsTheCard)$"
  "^JournalTest\\.AMovementBookedWhileTheLockIsAwaitedIsKept$"
  "^PeerChainTest\\."
  "^RepricingTest\\.(OneDocumentWithItemsAndJournalRowsPerVariant|CounterHeldByAShopProgramOpensNoDocument)$"
  "^RepricingTest\\.ACounterThatHoldsNoNumberEndsWithTheConversionError$"
  "^TransferTest\\.(EveryStoreGetsTheCatalogueAndGivesBackItsStock|StoresWithoutTheirTablesAreSkipped)$"
  "^TransferTest\\.(CounterHeldByTheShopDefersTheDocumentToTheNextCard|CardsAShopHoldsAreLeftForTheNextRunAndNamed)$"
  "^TransferTest\\.(ACardHeldForAMomentIsWaitedFor|AMasterCardHeldElsewhereEndsTheTransfer)$"
  "^TransferTest\\.AJournalIndexWithoutItsTagEndsTheTransfer$"
  "TransferWindowsTest\\."
  # the tools, the console programs and the command-line conventions
  "^Dbftool[A-Za-z]*\\."
  "^ShopSimTest\\."
  "^PrenosTest\\."
  "^SestavaTest\\."
  "^SignOnTest\\."
  "^ConventionsTest\\."
  # the windows
  "^TableBoundEdit\\.ARecordLockedElsewhereCannotBeTypedInto$"
  "^ReportSystemTest\\.(FilesAndThePrinterGetTheSamePagesWithTheirStatusTexts|ThePrinterPaperDecidesWhereAPageEnds)$"
  "^ReportSystemTest\\.(ThePrinterGetsThePagesAndCopiesChosenInItsDialog|ThePreviewPagesThroughAndCanStillSave)$"
  "^StockReportTest\\.(PrintsCardsWithStockAndVariantsWithTheirSumsAndTheGrandTotal|PageBreaksCarryTheContinuationLineAndTheHeader)$"
  "^StockReportTest\\.(TheEmptySelectionPrintsTitleHeaderAndZeroTotal|NumbersWiderThanTheirColumnArePrintedWhole)$"
  "^StockReportTest\\.HtmlIsOneWellFormedPageWithTheRowsAsTableRows$"
  "^CardEditorTest\\.(ACardLockedByAShopIsNotChanged|ATableAShopHoldsIsShownAndTheEditorStays)$"
  "^CardEditorTest\\.(ACardLockedByAShopIsNotChangedUntilTheShopLetsGo|ACardChangedByAnotherProgramIsNotOverwrittenUnasked)$"
  "^CodeListTest\\.ChangingAnEntryAShopHoldsLocked$"
  "^StockCommandsTest\\.TheMenuAsksFirstAndWritesTheChosenFileOnlyAfterOk$"
)

foreach(test IN LISTS discovered_tests)
  set(label unit)
  foreach(pattern IN LISTS process_tests)
    if(test MATCHES "${pattern}")
      set(label process)
      break()
    endif()
  endforeach()
  set_tests_properties("${test}" PROPERTIES LABELS ${label} ENVIRONMENT_MODIFICATION "TAMORIX_TEST_LABEL=set:${label}")
endforeach()
