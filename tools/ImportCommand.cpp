// orb6inspect import (Windows): hands measurements to the running host through
// the import run that the dialog's "Import selected..." uses, and prints one
// line per measurement.
#include "Commands.h"
#include "InspectFolder.h"
#include "convert/HostFileConversion.h"
#include "framework/WinApp.h"
#include "handover/ImportRun.h"
#include "handover/ORB600Client.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct CImportArguments {
    CORB600ImportRequest request;
    bool bTiming = false;
    const char* pszFolder = nullptr;
    std::vector<const char*> arrNames; // the measurements named, in the order given
};

bool ParseImportArguments(int argc, char** argv, CImportArguments& args)
{
    for (; argc >= 1 && argv[0][0] == '-'; --argc, ++argv) {
        if (!std::strcmp(argv[0], "-i") && argc >= 2) {
            args.request.nHostInstance = std::atoi(argv[1]);
            --argc;
            ++argv;
        } else if (!std::strcmp(argv[0], "-timing")) {
            args.bTiming = true;
        } else {
            argc = 0;
        }
    }
    if (argc < 1)
        return false;
    args.pszFolder = argv[0];
    args.arrNames.assign(argv + 1, argv + argc);
    return true;
}

// The named measurements in the order given, or all in listing order. A name
// that is not a measurement of the folder is a failure.
std::vector<int> ChooseMeasurements(const CORB600Folder& folder,
                                    const std::vector<const char*>& arrNames, int& nFailures)
{
    std::vector<int> chosen;
    for (const char* pszName : arrNames) {
        const int nFound = FindRecord(folder, pszName);
        if (nFound >= 0) {
            chosen.push_back(nFound);
        } else {
            std::printf("%s\tnot a measurement of the folder\n", pszName);
            ++nFailures;
        }
    }
    if (arrNames.empty())
        for (int i = 0; i < folder.GetRecordCount(); ++i)
            chosen.push_back(i);
    return chosen;
}

// What the tool would show in message boxes is printed: one line per
// measurement, imported or failed with its messages; a message before the
// first measurement goes to stderr.
class CLineReporter : public IImportReporter {
public:
    void ShowMessage(const CString& strText) override { m_arrMessages.push_back(strText); }
    void OnMeasurementDone(const CORB600Json& record, const CMeasurementOutcome& outcome) override
    {
        bool imported = outcome.result == ORB600ImportResult::Imported;
        std::printf("%s\t%s", record.m_strFileName.GetString(), imported ? "imported" : "failed");
        if (outcome.bRawGone)
            std::printf("\twithout its raw signal: its file is no longer there");
        for (const CString& m : m_arrMessages)
            std::printf("\t%s", m.GetString());
        std::printf("\n");
        m_arrMessages.clear();
        m_nFailures += imported ? 0 : 1;
        ++m_nDone;
    }

    std::vector<CString> m_arrMessages;
    int m_nFailures = 0;
    size_t m_nDone = 0; // measurements converted, in the order given
};

// A run that never attached: why, from the message the tool would show.
int ReportRunRefused(const CLineReporter& reporter)
{
    std::fprintf(stderr, "orb6inspect: %s\n",
                 reporter.m_arrMessages.empty()
                     ? "several hosts offer a slot and none was chosen (use -i)"
                     : reporter.m_arrMessages.front().GetString());
    return 1;
}

// The measurements after the one whose conversion ended the run; returns
// how many.
int ReportNotReached(const CORB600Folder& folder, const std::vector<int>& arrChosen, size_t nDone)
{
    int notReached = 0;
    for (size_t i = nDone; i < arrChosen.size(); ++i) {
        std::printf("%s\tnot imported: the run ended\n",
                    folder.GetRecord(arrChosen[i])->m_strFileName.GetString());
        ++notReached;
    }
    return notReached;
}

// The host may check that the tag names a live window of its client.
HWND CreateClientWindow()
{
    return ::CreateWindowA("STATIC", "orb6inspect", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           ::GetModuleHandleA(nullptr), nullptr);
}

double Seconds()
{
    LARGE_INTEGER now, frequency;
    ::QueryPerformanceCounter(&now);
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Counts the bytes and keeps none.
class CDiscardSink : public IFileSink {
public:
    bool Append(const void*, size_t) override { return true; }
    bool WriteAt(uint64_t, const void*, size_t) override { return true; }
};

// The conversion alone, once more without disk or host, to tell what the
// hand-over itself costs.
void PrintTiming(const CORB600Folder& folder, const std::vector<int>& arrChosen, double fStart,
                 double fScanned)
{
    const double imported = Seconds();
    for (int nRecord : arrChosen) {
        CDiscardSink discard;
        uint32_t dataOffset = 0;
        CConversionError error;
        WriteHostFile(*folder.GetRecord(nRecord), discard, nullptr, dataOffset, error);
    }
    const double convert = Seconds() - imported;
    const double total = imported - fStart;
    std::fprintf(stderr,
                 "timing: %zu measurements in %.3f s: scan (read and parse) %.3f s, "
                 "conversion %.3f s, the rest (files, mapping, raw signal, host) %.3f s = "
                 "%.0f%%\n",
                 arrChosen.size(), total, fScanned - fStart, convert,
                 total - (fScanned - fStart) - convert,
                 100.0 * (total - (fScanned - fStart) - convert) / total);
}

} // namespace

int RunImportCommand(int argc, char** argv)
{
    CImportArguments args;
    if (!ParseImportArguments(argc, argv, args)) {
        std::fprintf(stderr,
                     "usage: orb6inspect import [-i INSTANCE] [-timing] FOLDER [FILE...]\n");
        return 2;
    }
    const double start = Seconds();
    const std::unique_ptr<CORB600Folder> folder = ScanFolderArgument(args.pszFolder);
    if (!folder)
        return 1;
    int failures = 0;
    const std::vector<int> chosen = ChooseMeasurements(*folder, args.arrNames, failures);

    args.request.hClientWnd = CreateClientWindow();
    // Recorded as the dialog records them, so that its list marks them.
    CHandOverRecord handOvers;
    args.request.pHandOvers = &handOvers;
    const double scanned = Seconds();
    CLineReporter reporter;
    const ZrExchangeStatus status = ImportMeasurements(args.request, *folder, chosen, reporter);
    if (args.request.hClientWnd)
        ::DestroyWindow(args.request.hClientWnd);
    if (status != ZrExchangeStatus::Ok)
        return ReportRunRefused(reporter);
    failures += reporter.m_nFailures + ReportNotReached(*folder, chosen, reporter.m_nDone);

    if (args.bTiming)
        PrintTiming(*folder, chosen, start, scanned);
    return failures ? 1 : 0;
}
