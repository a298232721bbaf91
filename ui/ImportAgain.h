// Before a run: ticked measurements that were handed over before are
// imported again only when the user says so, in one box that names how many
// and when. Nothing is unticked on the user's behalf.
#pragma once

#include "ORB600FileListCtrl.h"

#include <vector>

// Of the ticked records (display order), those to import: all, only the new
// ones, or none when the user cancels.
std::vector<int> ChooseRecordsToImport(const CORB600FileListCtrl& list,
                                       const std::vector<int>& arrTicked);
