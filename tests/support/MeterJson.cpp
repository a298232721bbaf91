/*
 * Builds meter measurements as JSON text by plain concatenation and turns such text into records.
 * MeterJson is the frame: the realistic and the small builder each prepare settings, columns and
 * rows, take the rows from MeterRows, and pass all to it. Nothing is escaped or checked on the
 * way, so callers hand in valid JSON members. For the way back, ParseRecord gives the text to a
 * CORB600Json, and MakeRecord adds the measurement check and the fill.
 */
#include "MeterJson.h"

#include <cstring>
#include <fstream>
#include <sstream>

// The first three strings are members without their braces, and an empty one leaves an empty
// object; strRows brings its own brackets.
std::string MeterJson(const std::string& strSettings, const std::string& strColumns,
                      const std::string& strHeader, const std::string& strRows)
{
    return "{\"Header\":{" + strHeader + "},\"MeasurementProperties\":{\"MeasProperties\":{" +
           strSettings + "}},\"TimeHistoryColumns\":{" + strColumns +
           "},\"TimeHistory\":" + strRows + "}";
}

std::string RealisticColumns()
{
    std::string columns;
    // Counts up only when a column is written, so leaving out vdv_sum makes no gap: 4 * 5 - 1 = 19
    // columns take cells 1 to 19.
    int position = 1;
    for (const char* axis : {"x", "y", "z", "sum"})
        for (const char* quantity : {"rms", "peak", "vdv", "min", "max"})
            if (std::strcmp(quantity, "vdv") != 0 || std::strcmp(axis, "sum") != 0)
                columns += std::string(columns.empty() ? "" : ",") + "\"" + quantity + "_" + axis +
                           "\":" + std::to_string(position++);
    return columns + ",\"OBA1_1_Start\":" + std::to_string(kRealisticFullStart) +
           ",\"OBA1_1_Count\":" + std::to_string(kRealisticFullBands) +
           ",\"OBA1_3_Start\":" + std::to_string(kRealisticThirdStart) +
           ",\"OBA1_3_Count\":" + std::to_string(kRealisticThirdBands);
}

std::string MeterRows(int nRows, int nCells,
                      const std::function<std::string(int nRow, int nCell)>& fnCell)
{
    std::string rows = "[";
    for (int r = 0; r < nRows; ++r) {
        rows += r ? ",[" : "[";
        for (int c = 0; c < nCells; ++c)
            rows += (c ? "," : "") + fnCell(r, c);
        rows += "]";
    }
    return rows + "]";
}

std::string RealisticMeterJson(int nRows,
                               const std::function<std::string(int nRow, int nCell)>& fnCell,
                               const std::string& strHeader, const std::string& strSettings)
{
    std::string settings = "\"TAG_FULL_OCTAVE_54\":1,\"TAG_THIRD_OCTAVE_55\":1";
    if (!strSettings.empty())
        settings += "," + strSettings;
    return MeterJson(settings, RealisticColumns(), strHeader,
                     MeterRows(nRows, kRealisticCells, fnCell));
}

std::string SmallOctaveMeterJson(int nRows, int nBands, int nCells, bool bStoreRaw)
{
    const std::string settings =
        std::string("\"TAG_FULL_OCTAVE_54\":1,\"TAG_STORE_RAW_53\":") + (bStoreRaw ? "1" : "0");
    const std::string columns =
        "\"rms_x\":1,\"peak_x\":2,\"OBA1_1_Start\":3,\"OBA1_1_Count\":" + std::to_string(nBands);
    const std::string rows = MeterRows(nRows, nCells, [](int nRow, int nCell) {
        std::ostringstream cell;
        // The stream drops trailing zeros: row 1 writes 1 in cell 0, 1.5 in cell 1 and 2 in cell
        // 2.
        cell << (nCell == 0 ? nRow : nRow + nCell * 0.5);
        return cell.str();
    });
    return MeterJson(settings, columns, "\"SerialNum\":\"S1\",\"StartDateTime\":1700000000", rows);
}

void WriteFile(const std::string& path, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the file is complete on return;
    // binary mode keeps line ends as they are.
    std::ofstream(path, std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

void WriteSmallMeas(const std::string& folder, const char* name, bool storeRaw, int bands)
{
    WriteFile(folder + name, SmallOctaveMeterJson(2, bands, 3 + 6, storeRaw));
}

std::unique_ptr<CORB600Json> ParseRecord(const std::string& strText, bool* pbParsed)
{
    auto record = std::make_unique<CORB600Json>();
    // The record gets a copy of its own by move, so strText may go away while the record lives on.
    std::unique_ptr<char[]> text(new char[strText.size() + 1]);
    std::memcpy(text.get(), strText.data(), strText.size());
    record->SetText(std::move(text), strText.size());
    const bool bParsed = record->Parse();
    if (pbParsed)
        *pbParsed = bParsed;
    return record;
}

std::unique_ptr<CORB600Json> MakeRecord(const std::string& strJson, const char* pszFileName)
{
    bool bParsed = false;
    std::unique_ptr<CORB600Json> record = ParseRecord(strJson, &bParsed);
    if (!bParsed || !record->IsMeasurement())
        return nullptr;
    record->Fill(pszFileName, static_cast<uint32_t>(strJson.size()));
    return record;
}
