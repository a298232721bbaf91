// What the dialog asks before a run, each in one box: whether to import
// again what was handed over before (naming how many and when), and whether
// to import without raw signals that went since the folder was listed (a
// meter pulled out). Nothing is unticked on the user's behalf.
#pragma once

#include "ORB600FileListCtrl.h"

#include <cstddef>
#include <vector>

// Of the ticked records (display order), those to import: all, only the new
// ones, or none when the user cancels.
std::vector<int> ChooseRecordsToImport(const CORB600FileListCtrl& list,
                                       const std::vector<int>& arrTicked);

// Of the records to import, those whose files still match the listing
// (by their stamps; the run reads each again before it goes). When some no
// longer match, one box names how many and asks whether to import the
// others; none when the user says no. arrLeftOut: the records that do not;
// arrRawGone: of those that do, the ones whose raw signal file went.
std::vector<int> ChooseRecordsStillListed(const CORB600Folder& folder,
                                          const std::vector<int>& arrRecords,
                                          std::vector<int>& arrLeftOut,
                                          std::vector<int>& arrRawGone);

// True when no raw signal went (nGone of the nToImport records), or the
// user would import them without the ones that went.
bool ConfirmRawSignalsGone(size_t nGone, size_t nToImport);
