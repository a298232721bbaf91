#include "TimeHistoryRows.h"

#include "AxisDescriptor.h"

#include <algorithm>

namespace {

// Cells per band: X, Y, Z rms, then X, Y, Z peak.
const int kCellsPerBand = 6;

} // namespace

bool CRowLayout::Build(const CORB600Json& record, CConversionError& error)
{
    m_arrColumns.clear();
    // A missing name, like a position of 0, is not imported: writing cell 0
    // in its place would be wrong data.
    for (int axis = 0; axis < kORB600QuantityAxisCount; ++axis) {
        int32_t position = record.GetColumnPosition(axis);
        if (position != 0)
            m_arrColumns.push_back(position);
    }

    const CORB600Rows rows = record.GetRows();
    const uint32_t rowCount = rows.GetCount();
    uint32_t longestRow = 0;
    for (uint32_t r = 0; r < rowCount; ++r)
        longestRow = std::max(longestRow, rows.GetRow(r).GetSize());

    m_nValuesPerRow = m_arrColumns.size();
    for (size_t i = 0; i < std::size(kORB600Spectra); ++i) {
        CSpectrum& s = m_arrSpectra[i];
        s = CSpectrum();
        const CORB600SpectrumInfo info = record.GetSpectrum(kORB600Spectra[i]);
        if (!info.bPresent)
            continue;
        s.nStart = info.nStart;
        s.nBands = info.nBands;
        const int64_t end = static_cast<int64_t>(s.nStart) + int64_t{kCellsPerBand} * s.nBands;
        if (s.nBands < 0) {
            error = {CConversionError::Kind::InvalidBandCount, info.pszName, s.nStart, s.nBands};
            return false;
        }
        if (rowCount == 0) {
            s.nBands = 0; // no row to write: the count only goes into the channel list
            continue;
        }
        if (s.nBands > 0 && (s.nStart < 0 || end > longestRow)) {
            error = {CConversionError::Kind::SpectrumBeyondRows, info.pszName, s.nStart, s.nBands};
            return false;
        }
        m_nValuesPerRow += 8 * static_cast<size_t>(s.nBands);
    }
    return true;
}

void CRowLayout::ConvertRow(const CORB600Row& row, float* pOut) const
{
    for (int32_t position : m_arrColumns)
        *pOut++ = row.GetCell(position);

    for (const CSpectrum& s : m_arrSpectra) {
        const size_t n = static_cast<size_t>(s.nBands);
        if (n == 0)
            continue;
        // Eight runs of n bands: X, Y, Z, SUM rms, then X, Y, Z, SUM peak.
        for (size_t b = 0; b < n; ++b) {
            const int64_t first = s.nStart + int64_t{kCellsPerBand} * static_cast<int64_t>(b);
            for (int k = 0; k < kCellsPerBand; ++k) {
                const size_t run = k < 3 ? static_cast<size_t>(k) : static_cast<size_t>(k) + 1;
                pOut[run * n + b] = row.GetCell(first + k);
            }
            pOut[3 * n + b] = BandSum(pOut[b], pOut[n + b], pOut[2 * n + b]);
            pOut[7 * n + b] = BandSum(pOut[4 * n + b], pOut[5 * n + b], pOut[6 * n + b]);
        }
        pOut += 8 * n;
    }
}
