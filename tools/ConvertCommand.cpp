// orb6inspect convert: the host measurement file of one measurement.
#include "Commands.h"
#include "InspectFolder.h"
#include "convert/HostFileConversion.h"

#include <cstdio>

namespace {

// Keeps the scan's word on one file of the folder.
class CQuietSink : public CORB600ScanSink {
public:
    void OnEntry(const CORB600ScanEntry& entry) override
    {
        if (entry.strName.CompareNoCase(m_strWanted) == 0)
            m_entry = entry;
    }
    CString m_strWanted;
    CORB600ScanEntry m_entry;
};

// The measurement is read by the scan of its folder, as the dialog reads it.
// Null, with why in words (empty: there is no such file), when it is not
// listed.
const CORB600Json* ReadMeasurement(const CString& strPath, std::unique_ptr<CORB600Folder>& folder,
                                   CString& strWhyNot)
{
    const int slash = strPath.ReverseFind('\\');
    CQuietSink sink;
    sink.m_strWanted = strPath.Mid(slash + 1);
    CORB600FolderScan scan(ZrPlatformFileSystem());
    folder = scan.ScanFolder(slash >= 0 ? strPath.Left(slash + 1) : CString(".\\"), sink);
    const CORB600Json* record = folder->GetRecord(FindRecord(*folder, sink.m_strWanted));
    if (!record)
        strWhyNot = SkipReason(sink.m_entry);
    return record;
}

// Writes the host file; a file that could not be written whole goes again.
int WriteConverted(const CORB600Json& record, const char* pszMeas, const char* pszOut)
{
    std::FILE* out = std::fopen(pszOut, "wb");
    if (!out) {
        std::fprintf(stderr, "orb6inspect: cannot create %s\n", pszOut);
        return 1;
    }
    CStdioSink file(out);
    uint32_t dataOffset = 0;
    CConversionError error;
    bool ok = WriteHostFile(record, file, nullptr, dataOffset, error);
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        std::remove(pszOut);
        std::fprintf(stderr, "orb6inspect: %s: %s\n", pszMeas,
                     DescribeConversionError(error).c_str());
        return 1;
    }
    std::printf("%s: %u rows, data at offset %u\n", pszOut, record.GetRowCount(), dataOffset);
    return 0;
}

} // namespace

int RunConvertCommand(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orb6inspect convert MEAS.orb6 OUT\n");
        return 2;
    }
    std::unique_ptr<CORB600Folder> folder;
    CString why;
    const CORB600Json* record = ReadMeasurement(PathArgument(argv[0]), folder, why);
    if (!record) {
        std::fprintf(stderr, "orb6inspect: %s: %s\n", argv[0],
                     why.IsEmpty() ? "not found" : why.GetString());
        return 1;
    }
    return WriteConverted(*record, argv[0], argv[1]);
}
