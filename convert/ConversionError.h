// Why a measurement was not converted. The caller makes the message, so the
// tool can show it in the user's language.
#pragma once

#include <cstdint>
#include <string>

struct CConversionError {
    enum class Kind {
        None,
        InvalidBandCount,   // a negative band count
        SpectrumBeyondRows, // a spectrum range beyond every row
        WriteFailed,        // a write to the host measurement file failed
        TooLarge,           // the host file would outgrow the meter file
    };
    Kind kind = Kind::None;
    const char* pszSpectrum = ""; // "1/1-octave" or "1/3-octave"
    int32_t nStart = 0;
    int32_t nBands = 0;
    uint64_t nBytes = 0; // of the host file that would be written
};

// The reason in English, for the inspector and for test output.
std::string DescribeConversionError(const CConversionError& error);
