// Which cells of a meter row go into a host row, in which order.
#pragma once

#include "ConversionError.h"

#include "meas/ORB600Json.h"

#include <cstdint>
#include <iterator>
#include <vector>

class CRowLayout {
public:
    // Reads the column list and the spectrum ranges once per measurement.
    // False, with the reason, for a measurement whose rows cannot be
    // converted: a negative band count, or a spectrum range beyond every row
    // (a corrupt count must never make us allocate or write gigabytes).
    bool Build(const CORB600Json& record, CConversionError& error);

    size_t ValuesPerRow() const { return m_nValuesPerRow; }
    const std::vector<int32_t>& Columns() const { return m_arrColumns; }

    // Converts one row of the time history into ValuesPerRow() values. A
    // cell that is missing from the row or is not a number is written as 0.
    void ConvertRow(const CORB600Row& row, float* pOut) const;

private:
    struct CSpectrum {
        int32_t nStart = 0;
        int32_t nBands = 0; // 0 also when the spectrum is absent
    };

    std::vector<int32_t> m_arrColumns; // cell positions of the time-history values
    CSpectrum m_arrSpectra[std::size(kORB600Spectra)];
    size_t m_nValuesPerRow = 0;
};
