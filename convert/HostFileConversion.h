// One measurement record into a host measurement file: header, lists,
// descriptors, rows and the final header, in the host's writing order.
#pragma once

#include "ConversionError.h"
#include "HostFileWriter.h"
#include "TimeHistoryRows.h"

class CORB600Json;

// Told of the rows to write and of every row written, so a progress bar
// can follow.
class IConvertProgress {
public:
    virtual ~IConvertProgress() = default;
    virtual void Start(uint32_t nRows) = 0;
    virtual void Step() = 0;
};

// The largest DataOffset, that of five channels.
constexpr uint64_t kMaxHostFileHeadBytes = 18496;

// The rows of a host file may take at most this many times the bytes of the
// meter file. Full rows of the shortest numbers take 2.7 times; only rows
// that leave out cells a spectrum needs (which are written as 0) take more.
constexpr uint64_t kMaxHostFileGrowth = 4;

// Checks that the record's rows can be converted and how many bytes the host
// file will take, before anything is written; false with the reason.
bool PlanHostFile(const CORB600Json& record, CRowLayout& layout, uint64_t& nBytes,
                  CConversionError& error);

// False with the reason when the rows cannot be converted or the file would
// be too large (then nothing was written), or when a write failed.
// nDataOffset receives where the rows begin.
bool WriteHostFile(const CORB600Json& record, IFileSink& sink, IConvertProgress* pProgress,
                   uint32_t& nDataOffset, CConversionError& error);
// The same for a record that PlanHostFile accepted, with the layout it built.
bool WriteHostFile(const CORB600Json& record, const CRowLayout& layout, IFileSink& sink,
                   IConvertProgress* pProgress, uint32_t& nDataOffset, CConversionError& error);
