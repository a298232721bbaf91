#include "ConversionError.h"

std::string DescribeConversionError(const ConversionError& error)
{
    switch (error.kind) {
    case ConversionError::Kind::None:
        break;
    case ConversionError::Kind::InvalidBandCount:
        return std::string("Invalid ") + error.spectrum + " band count " +
               std::to_string(error.bands);
    case ConversionError::Kind::SpectrumBeyondRows:
        return std::string("The ") + error.spectrum + " spectrum (start " +
               std::to_string(error.start) + ", " + std::to_string(error.bands) +
               " bands) lies beyond every row of the time history";
    case ConversionError::Kind::WriteFailed:
        return "Cannot write the exchange file";
    case ConversionError::Kind::TooLarge:
        return "The file for the main application would take " + std::to_string(error.bytes) +
               " bytes, more than four times the measurement's own size";
    }
    return std::string();
}
