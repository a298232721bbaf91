// Meter files written by tests and benchmarks: small ones member by member,
// realistic ones with every column and both spectra, and the records the
// folder scan would make of them.
#pragma once

#include "meas/ORB600Json.h"

#include <functional>
#include <memory>
#include <string>

// A measurement whose objects hold the given members: "MeasProperties"
// inside "MeasurementProperties", "TimeHistoryColumns" and "Header"; strRows
// is the "TimeHistory" array.
std::string MeterJson(const std::string& strSettings = "", const std::string& strColumns = "",
                      const std::string& strHeader = "", const std::string& strRows = "[]");

// A "TimeHistory" array of nRows rows of nCells cells, each the JSON number
// fnCell writes for it.
std::string MeterRows(int nRows, int nCells,
                      const std::function<std::string(int nRow, int nCell)>& fnCell);

// The row layout of a realistic measurement: the nineteen quantity columns
// in cells 1 to 19, then 8 bands of 1/1 octave, then 23 of 1/3 octave.
constexpr int kRealisticFullStart = 20;
constexpr int kRealisticFullBands = 8;
constexpr int kRealisticThirdStart = kRealisticFullStart + 6 * kRealisticFullBands;
constexpr int kRealisticThirdBands = 23;
constexpr int kRealisticCells = kRealisticThirdStart + 6 * kRealisticThirdBands;
// Values of one host row of it.
constexpr int kRealisticValuesPerRow = 19 + 8 * (kRealisticFullBands + kRealisticThirdBands);

// A small measurement with a 1/1-octave spectrum of nBands bands: rms_x in
// cell 1, peak_x in cell 2, the bands from cell 3 on, six cells a band. Row r
// has nCells cells, cell c holding r + c / 2 (cell 0: r).
std::string SmallOctaveMeterJson(int nRows, int nBands, int nCells, bool bStoreRaw);

// Writes the bytes as the whole file.
void WriteFile(const std::string& path, const std::string& text);
// One measurement with two rows, two time-history columns and a 1/1-octave
// spectrum of the given band count, written into the folder (with its
// trailing separator).
void WriteSmallMeas(const std::string& folder, const char* name, bool storeRaw, int bands = 1);

// The "TimeHistoryColumns" members of the realistic layout.
std::string RealisticColumns();

// A realistic measurement of nRows rows of kRealisticCells cells, each the
// JSON number fnCell writes for it; both spectra are switched on besides
// strSettings.
std::string RealisticMeterJson(int nRows,
                               const std::function<std::string(int nRow, int nCell)>& fnCell,
                               const std::string& strHeader, const std::string& strSettings = "");

// The record of a text as the scan makes it, parsed and filled; null when
// the text does not parse or is no measurement.
std::unique_ptr<CORB600Json> MakeRecord(const std::string& strJson,
                                        const char* pszFileName = "meas.orb6");
// The text parsed in place, nothing more; *pbParsed tells whether it parsed.
std::unique_ptr<CORB600Json> ParseRecord(const std::string& strText, bool* pbParsed = nullptr);
