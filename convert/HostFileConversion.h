// One measurement record into a host measurement file: header, lists,
// descriptors, rows and the final header, in the host's writing order.
#pragma once

#include "ConversionError.h"
#include "HostFileWriter.h"

class CORB600Json;

// Told of the rows to write and of every row written, so a progress bar
// can follow.
class IConvertProgress {
public:
    virtual ~IConvertProgress() = default;
    virtual void Start(uint32_t rows) = 0;
    virtual void Step() = 0;
};

// False with the reason when the rows cannot be converted (then nothing was
// written) or when a write failed. dataOffset receives where the rows begin.
bool WriteHostFile(const CORB600Json& record, IFileSink& sink, IConvertProgress* progress,
                   uint32_t& dataOffset, ConversionError& error);
