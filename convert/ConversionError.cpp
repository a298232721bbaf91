/*
 * Turns a conversion error into an English sentence, reading only the fields that belong to its
 * kind.
 */
#include "ConversionError.h"

std::string DescribeConversionError(const CConversionError& error)
{
    switch (error.kind) {
    // No error gives the empty string at the end. The switch has no default, so a kind without a
    // case would give it too.
    case CConversionError::Kind::None:
        break;
    case CConversionError::Kind::InvalidBandCount:
        return std::string("Invalid ") + error.pszSpectrum + " band count " +
               std::to_string(error.nBands);
    case CConversionError::Kind::SpectrumBeyondRows:
        return std::string("The ") + error.pszSpectrum + " spectrum (start " +
               std::to_string(error.nStart) + ", " + std::to_string(error.nBands) +
               " bands) lies beyond every row of the time history";
    case CConversionError::Kind::WriteFailed:
        return "Cannot write the exchange file";
    case CConversionError::Kind::TooLarge:
        return "The file for the main application would take " + std::to_string(error.nBytes) +
               " bytes, more than four times the measurement's own size";
    }
    return std::string();
}
