#include "TimeHistoryRows.h"

#include "AxisDescriptor.h"
#include "meas/ORB600Json.h"

#include <algorithm>

namespace {

// Cells per band: X, Y, Z rms, then X, Y, Z peak.
const int kCellsPerBand = 6;

// The cells of one row, read without going past its end.
class CRowCells {
public:
    explicit CRowCells(const JsonValue& row)
        : m_pCells(row.IsArray() ? row.Begin() : nullptr), m_nSize(row.IsArray() ? row.Size() : 0)
    {
    }

    float operator[](int64_t nPosition) const
    {
        if (nPosition < 0 || nPosition >= static_cast<int64_t>(m_nSize))
            return 0.0f;
        return static_cast<float>(JsonNumber(m_pCells[nPosition]));
    }

private:
    const JsonValue* m_pCells;
    rapidjson::SizeType m_nSize;
};

} // namespace

bool CRowLayout::Build(const CORB600Json& record, CConversionError& error)
{
    const JsonValue& columns = record.GetColumns();
    m_arrColumns.clear();
    // A missing name, like a position of 0, is not imported: writing cell 0
    // in its place would be wrong data.
    for (const char* name : g_ORB600QuantityAxisNames) {
        int32_t position = JsonInt(JsonMember(columns, name));
        if (position != 0)
            m_arrColumns.push_back(position);
    }

    const JsonValue& rows = record.GetTimeHistory();
    const uint32_t rowCount = JsonArraySize(rows);
    uint32_t longestRow = 0;
    for (uint32_t r = 0; r < rowCount; ++r)
        longestRow = std::max(longestRow, JsonArraySize(JsonElement(rows, r)));

    struct CSource {
        bool bPresent;
        const char* pszStartName;
        const char* pszCountName;
        const char* pszWhat;
    } sources[2] = {
        {record.HasFullOctave(), "OBA1_1_Start", "OBA1_1_Count", "1/1-octave"},
        {record.HasThirdOctave(), "OBA1_3_Start", "OBA1_3_Count", "1/3-octave"},
    };
    m_nValuesPerRow = m_arrColumns.size();
    for (int i = 0; i < 2; ++i) {
        CSpectrum& s = m_arrSpectra[i];
        s = CSpectrum();
        if (!sources[i].bPresent)
            continue;
        s.nStart = JsonInt(JsonMember(columns, sources[i].pszStartName));
        s.nBands = JsonInt(JsonMember(columns, sources[i].pszCountName));
        const int64_t end = static_cast<int64_t>(s.nStart) + int64_t{kCellsPerBand} * s.nBands;
        if (s.nBands < 0) {
            error = {CConversionError::Kind::InvalidBandCount, sources[i].pszWhat, s.nStart,
                     s.nBands};
            return false;
        }
        if (rowCount == 0) {
            s.nBands = 0; // no row to write: the count only goes into the channel list
            continue;
        }
        if (s.nBands > 0 && (s.nStart < 0 || end > longestRow)) {
            error = {CConversionError::Kind::SpectrumBeyondRows, sources[i].pszWhat, s.nStart,
                     s.nBands};
            return false;
        }
        m_nValuesPerRow += 8 * static_cast<size_t>(s.nBands);
    }
    return true;
}

void CRowLayout::ConvertRow(const JsonValue& row, float* pOut) const
{
    const CRowCells cells(row);
    for (int32_t position : m_arrColumns)
        *pOut++ = cells[position];

    for (const CSpectrum& s : m_arrSpectra) {
        const size_t n = static_cast<size_t>(s.nBands);
        if (n == 0)
            continue;
        // Eight runs of n bands: X, Y, Z, SUM rms, then X, Y, Z, SUM peak.
        for (size_t b = 0; b < n; ++b) {
            const int64_t first = s.nStart + int64_t{kCellsPerBand} * static_cast<int64_t>(b);
            for (int k = 0; k < kCellsPerBand; ++k) {
                const size_t run = k < 3 ? static_cast<size_t>(k) : static_cast<size_t>(k) + 1;
                pOut[run * n + b] = cells[first + k];
            }
            pOut[3 * n + b] = BandSum(pOut[b], pOut[n + b], pOut[2 * n + b]);
            pOut[7 * n + b] = BandSum(pOut[4 * n + b], pOut[5 * n + b], pOut[6 * n + b]);
        }
        pOut += 8 * n;
    }
}
